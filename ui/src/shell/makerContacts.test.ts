import { describe, expect, it } from 'vitest';
import { contactLinks, readMakerContacts } from './makerContacts.ts';

describe('maker contacts', () => {
  it('shows only what is configured, and nothing unsafe', () => {
    const none = readMakerContacts({ site: 'http://plain.example', email: 'not an address', whatsapp: '', phone: ' ' });
    expect(contactLinks(none)).toEqual([]);
    expect(readMakerContacts(null).site).toBe('');
  });

  it('makes each link from its value', () => {
    const c = readMakerContacts({
      site: 'https://maker.example/', email: 'help@maker.example', whatsapp: '+963 944-000', phone: '+963 11 000', phone2: '011 222',
    });
    expect(contactLinks(c).map((l) => [l.label, l.value, l.url])).toEqual([
      ['الموقع', 'maker.example', 'https://maker.example/'],
      ['البريد الإلكتروني', 'help@maker.example', 'mailto:help@maker.example'],
      ['واتساب', '+963944000', 'https://wa.me/963944000'],
      ['الهاتف', '+963 11 000', 'tel:+96311000'],
      ['الهاتف (2)', '011 222', 'tel:011222'],
    ]);
  });
});

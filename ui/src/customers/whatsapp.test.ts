/// <reference types="node" />
import { chmod, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { hostCommands } from '../storage/hostCommands.ts';
import { startHostRunner, type HostRunner } from '../testing/hostRunner.ts';
import {
  defaultWaTemplates,
  openWhatsappChat,
  renderWaTemplate,
  sampleWaTemplateValues,
  toWhatsappNumber,
  waPlaceholders,
  whatsappAppLink,
  whatsappWebLink,
  type WaTemplateValues,
} from './whatsapp.ts';

describe('toWhatsappNumber', () => {
  it.each<[string | null | undefined, string]>([
    ['0944123456', '963944123456'],
    ['0944 123-456', '963944123456'],
    ['(0944) 123 456', '963944123456'],
    ['+963 944 123 456', '963944123456'],
    ['00963944123456', '963944123456'],
    ['963944123456', '963944123456'],
    ['944123456', '963944123456'],
    ['٠٩٤٤١٢٣٤٥٦', '963944123456'],
    ['+٩٦٣ ۹۴۴ ۱۲۳ ۴۵۶', '963944123456'],
    ['+9630944123456', ''],
    ['0112345678', ''],
    ['+44 7700 900123', ''],
    ['09441234567', ''],
    ['000944123456', ''],
    ['---', ''],
    ['', ''],
    [null, ''],
  ])('%o gives %o', (phone, number) => {
    expect(toWhatsappNumber(phone)).toBe(number);
  });
});

describe('links', () => {
  const text = 'مرحباً أحمد 🌹\nموعدك 18:00 & شكراً';
  const encoded = encodeURIComponent(text);

  it.each<[string, string | null, string | null, string | null, string | null]>([
    [
      'with a message',
      '0944 123-456',
      text,
      `whatsapp://send?phone=963944123456&text=${encoded}`,
      `https://api.whatsapp.com/send?phone=963944123456&text=${encoded}`,
    ],
    [
      'with a message, kept untrimmed',
      '+963944123456',
      ' hi ',
      'whatsapp://send?phone=963944123456&text=%20hi%20',
      'https://api.whatsapp.com/send?phone=963944123456&text=%20hi%20',
    ],
    ['with blank text', '0944123456', ' \n ', 'whatsapp://send?phone=963944123456', 'https://wa.me/963944123456'],
    ['with no text', '0944123456', null, 'whatsapp://send?phone=963944123456', 'https://wa.me/963944123456'],
    ['for a landline', '0112345678', text, null, null],
  ])('%s', (_, phone, message, app, web) => {
    expect([whatsappAppLink(phone, message), whatsappWebLink(phone, message)]).toEqual([app, web]);
  });
});

describe('renderWaTemplate', () => {
  const visit: WaTemplateValues = {
    salonName: 'صالون النخبة',
    salonPhone: '011 555 0000',
    ownerName: 'أبو سامي',
    customerName: 'أحمد',
    customerPhone: '963944123456',
    dateLabel: 'الجمعة 3 أيار 2024',
    time: '18:00',
    services: 'قص شعر + حلاقة ذقن',
    barberName: 'خالد',
    durationLabel: '45 دقيقة',
  };

  it('fills the default reminder', () => {
    expect(renderWaTemplate(defaultWaTemplates.reminder, visit).split('\n')).toEqual([
      'السلام عليكم أحمد 🌹',
      '',
      'تذكير بموعدكم في صالون النخبة:',
      '📅 التاريخ: الجمعة 3 أيار 2024',
      '🕐 الساعة: 18:00',
      '✂️ الخدمات: قص شعر + حلاقة ذقن',
      '💇 الحلاق: خالد',
      '',
      'يسعدنا استقبالكم في الموعد المحدد، ويُرجى التأكيد أو الاعتذار مسبقاً.',
      '📞 للاستفسار والتأكيد: 011 555 0000',
      '',
      'صالون النخبة — نتشرّف بخدمتكم',
    ]);
  });

  it.each<[string, string | null | undefined, Parameters<typeof renderWaTemplate>[1], string]>([
    ['a token used twice', '{اسم الزبون} و{اسم الزبون}', { customerName: 'أحمد' }, 'أحمد وأحمد'],
    ['unknown braces', '{اسم} {name} {الحلاق}', { barberName: 'خالد' }, '{اسم} {name} خالد'],
    ['a field not given', 'في {التاريخ}.', { customerName: 'أحمد' }, 'في .'],
    ['null and non-text values', '{الوقت}|{المدة}', { time: null, durationLabel: 45 }, '|45'],
    ['a value holding a later token', '{اسم الصالون}', { salonName: 'عند {الحلاق}', barberName: 'خالد' }, 'عند خالد'],
    ['a value holding an earlier token', '{الحلاق}', { barberName: '{اسم الصالون}', salonName: 'x' }, '{اسم الصالون}'],
    ['replacement patterns in a value', '{اسم الزبون}', { customerName: "$& $' $1" }, "$& $' $1"],
    ['an empty template', '', visit, ''],
    ['no template', undefined, visit, ''],
  ])('%s', (_, template, values, text) => {
    expect(renderWaTemplate(template, values)).toBe(text);
  });

  it('the birthday greeting leaves a date token empty', () => {
    const greeting = renderWaTemplate(`${defaultWaTemplates.birthday}\n{التاريخ}`, {
      salonName: 'صالون النخبة',
      customerName: 'أحمد',
    });
    expect(greeting).toContain('كل عام وأنت بخير يا أحمد');
    expect(greeting.endsWith('نتشرّف بخدمتكم\n')).toBe(true);
  });
});

describe('sampleWaTemplateValues', () => {
  const sample = Object.fromEntries(waPlaceholders.map((p) => [p.field, p.sample]));

  it('takes the salon own details when given and the samples otherwise', () => {
    expect(sampleWaTemplateValues({ salonName: '  صالون النخبة ', salonPhone: '   ', ownerName: null })).toEqual({
      ...sample,
      salonName: 'صالون النخبة',
    });
  });
});

describe('openWhatsappChat', () => {
  const phone = '0944 123 456';
  const message = 'مرحباً';
  const app = whatsappAppLink(phone, message);
  const web = whatsappWebLink(phone, message);
  /** The page's host commands, over whatever bridge the test puts on the window. */
  const page = { isDesktopShell: true, commands: hostCommands };

  let host: HostRunner | undefined;
  let uninstall: (() => void) | undefined;
  let folder: string | undefined;
  afterEach(async () => {
    uninstall?.();
    await host?.close();
    if (folder !== undefined) await rm(folder, { recursive: true, force: true });
    host = uninstall = folder = undefined;
    vi.unstubAllGlobals();
  });

  /*
   * The real host, with the desktop's handler query and opener replaced by
   * scripts: xdg-mime names a handler for "whatsapp" or none, and the opener
   * records each address it is handed.
   */
  async function hostWith(handler: string): Promise<{ opened: () => Promise<string[]> }> {
    folder = await mkdtemp(join(tmpdir(), 'kavelo-wa-'));
    const log = join(folder, 'opened.txt');
    const script = async (name: string, body: string): Promise<string> => {
      const path = join(folder as string, name);
      await writeFile(path, `#!/bin/sh\n${body}\n`);
      await chmod(path, 0o755);
      return path;
    };
    await script('xdg-mime', handler === '' ? 'exit 0' : `echo ${handler}`);
    const opener = await script('opener', `printf '%s\\n' "$1" >> '${log}'`);
    const saved = { PATH: process.env.PATH, KAVELO_OPENER: process.env.KAVELO_OPENER };
    process.env.PATH = `${folder}:${saved.PATH ?? ''}`;
    process.env.KAVELO_OPENER = opener;
    try {
      host = await startHostRunner();
    } finally {
      process.env.PATH = saved.PATH;
      if (saved.KAVELO_OPENER === undefined) delete process.env.KAVELO_OPENER;
      else process.env.KAVELO_OPENER = saved.KAVELO_OPENER;
    }
    uninstall = host.installAsBridge();
    // The opener runs detached: wait for it to write.
    const opened = async (): Promise<string[]> => {
      for (let i = 0; i < 100; i++) {
        const text = await readFile(log, 'utf8').catch(() => '');
        if (text !== '') return text.trim().split('\n');
        await new Promise((done) => setTimeout(done, 20));
      }
      return [];
    };
    return { opened };
  }

  it.each([
    ['the desktop link when WhatsApp handles its scheme', 'whatsapp.desktop', app],
    ['the web link when nothing handles it', '', web],
  ])('hands the host %s', async (_, handler, link) => {
    const { opened } = await hostWith(handler);
    expect(await openWhatsappChat(page, phone, message)).toBe(true);
    expect(await opened()).toEqual([link]);
  });

  it('follows with the web link when the desktop link cannot be handed on', async () => {
    const { opened } = await hostWith('whatsapp.desktop');
    const runner = host as HostRunner;
    const tried: unknown[] = [];
    vi.stubGlobal('window', {
      hostBridge: {
        invoke: (name: string, args: { url?: string }) => {
          if (name === 'open_external') tried.push(args.url);
          return name === 'open_external' && args.url === app
            ? Promise.reject('Failed to execute child process')
            : runner.invoke(name, args);
        },
      },
    });
    expect(await openWhatsappChat(page, phone, message)).toBe(true);
    expect(tried).toEqual([app, web]);
    expect(await opened()).toEqual([web]);
  });

  it('opens the web link in a new window outside the desktop shell', async () => {
    const open = vi.fn();
    vi.stubGlobal('window', { open });
    expect(await openWhatsappChat(page, phone, message)).toBe(true);
    expect(open.mock.calls).toEqual([[web, '_blank']]);
  });

  it.each<[string, string, () => unknown, number]>([
    ['the phone is no mobile number', '0112345678', () => undefined, 0],
    [
      'even the page cannot open a window',
      phone,
      () => {
        throw new Error('blocked');
      },
      1,
    ],
  ])('answers false when %s', async (_, number, open, windowsTried) => {
    const spy = vi.fn(open);
    vi.stubGlobal('window', { open: spy });
    expect(await openWhatsappChat(page, number, message)).toBe(false);
    expect(spy).toHaveBeenCalledTimes(windowsTried);
  });
});

/*
 * The editor of the three WhatsApp message texts: placeholder chips that
 * type a token at the cursor, a live preview over sample values, and a
 * save that stores the text exactly as typed.
 */
import { useRef, useState } from 'react';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import { Hint } from '../shell/Hint.tsx';
import { useAppStore } from '../store/index.ts';
import { insertAtSelection } from './templateText.ts';
import {
  defaultWaTemplates,
  renderWaTemplate,
  sampleWaTemplateValues,
  type WaTemplateKind,
  waTemplateKindLabels,
  waTemplateKinds,
  waPlaceholdersByKind,
} from './whatsapp.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';

export function WaTemplateEditor({ kind }: { readonly kind: WaTemplateKind }) {
  const stored = useAppStore((s) => s.waTemplates[kind]);
  const setWaTemplate = useAppStore((s) => s.setWaTemplate);
  const salonName = useAppStore((s) => s.salonName);
  const salonPhone = useAppStore((s) => s.salonPhone);
  const ownerName = useAppStore((s) => s.ownerName);
  const [text, setText] = useState(stored);
  const [saved, setSaved] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const area = useRef<HTMLTextAreaElement>(null);

  const edit = (next: string) => {
    setText(next);
    setSaved(false);
  };

  const insert = (token: string) => {
    const field = area.current;
    const { text: next, caret } = insertAtSelection(text, token, field?.selectionStart, field?.selectionEnd);
    edit(next);
    requestAnimationFrame(() => {
      area.current?.focus();
      area.current?.setSelectionRange(caret, caret);
    });
  };

  const save = async () => {
    setSaving(true);
    setError('');
    try {
      await setWaTemplate(kind, text);
      setSaved(true);
    } catch (failure) {
      setError(failureText('تعذّر حفظ النص: ', failure));
    } finally {
      setSaving(false);
    }
  };

  const preview = renderWaTemplate(text, sampleWaTemplateValues({ salonName, salonPhone, ownerName }));

  return (
    <div className="space-y-2 rounded-lg border border-gray-200 p-4" data-template={kind}>
      <div className="flex items-center gap-2">
        <h3 className="font-bold">{waTemplateKindLabels[kind]}</h3>
        {saved && <span className="text-sm font-bold text-green-700">✓ محفوظة</span>}
      </div>
      <p className="text-xs text-gray-600">اضغط أي رمز لإدراجه في مكان المؤشر — يُستبدل تلقائياً بالقيمة الحقيقية وقت الإرسال:</p>
      <div className="flex flex-wrap gap-1.5">
        {waPlaceholdersByKind[kind].map((p) => (
          <button key={p.key} type="button" title={`إدراج ${p.label}`} data-token={p.key} onClick={() => insert(p.token)}
                  className="rounded-full border border-emerald-300 bg-emerald-50 px-2.5 py-0.5 text-xs font-bold text-emerald-800 hover:bg-emerald-100">
            + {p.label}
          </button>
        ))}
      </div>
      <div className="grid gap-3 lg:grid-cols-2">
        <textarea ref={area} rows={8} dir="rtl" value={text} placeholder="اكتب نص الرسالة هنا…"
                  onChange={(e) => edit(e.target.value)}
                  className="w-full rounded-lg border border-gray-300 p-2 text-sm focus:border-blue-500 focus:outline-none" />
        <div className="rounded-lg bg-emerald-50 p-3 text-sm">
          <div className="mb-1 text-xs font-bold text-emerald-900">معاينة (قيم مثال):</div>
          <div className="whitespace-pre-wrap break-words" data-testid="template-preview">
            {preview === '' ? <span className="text-gray-400">— الرسالة فارغة —</span> : preview}
          </div>
        </div>
      </div>
      {error !== '' && <div role="alert" className="rounded-lg bg-red-50 p-2 text-sm text-red-700">{error}</div>}
      <div className="flex flex-wrap gap-2">
        <button type="button" className={primaryButton} disabled={saving || text === stored} onClick={() => void save()}>حفظ النص</button>
        <button type="button" className={plainButton} title="استعادة النص الافتراضي المحايد المشحون مع التطبيق"
                onClick={() => edit(defaultWaTemplates[kind])}>
          استعادة النص الافتراضي
        </button>
      </div>
    </div>
  );
}

export function WaTemplatesSection() {
  return (
    <SettingsCard title="نصوص رسائل الواتساب" testId="wa-templates">
      <p className="text-sm text-gray-600">
        خصّص الرسائل التي تُرسل للزبائن عبر واتساب بما يناسب ذوق صالونك — الاسم والترحيب والعبارات كلها بيدك. النصوص المشحونة افتراضياً محايدة ومناسبة للجميع، ولك أن تعيد صياغتها بالكامل.
      </p>
      {waTemplateKinds.map((kind) => <WaTemplateEditor key={kind} kind={kind} />)}
      <Hint>
        الرموز بين قوسين مثل {'{اسم الزبون}'} تُستبدل تلقائياً بالقيمة الحقيقية لكل زبون وموعد عند الإرسال. لا حاجة لكتابتها يدوياً — اضغط الرقاقة المناسبة فتُلصق في مكانها. إن تركت رمزاً غير معروف فلن يُستبدل (يظهر كما هو).
      </Hint>
    </SettingsCard>
  );
}

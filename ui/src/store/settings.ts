/*
 * The salon settings that screens show, mirrored from `application_settings`.
 * A setter writes the setting first and mirrors it only after the write
 * succeeded, so the mirror never shows what is not stored.
 */
import { defaultWaTemplates, waTemplateKinds, waTemplateSettingKeys } from '../customers/whatsapp.ts';
import type { StoreContext } from './appStore.ts';
import { defaultWorkingHours, parseWorkingHours } from './workingHours.ts';
import type { SettingsSlice } from './sliceTypes.ts';

export const defaultSalonName = 'كافيلو برو';

type ContactKey = 'ownerName' | 'ownerMobile' | 'ownerWhatsapp' | 'salonPhone';

const contactSettingKeys: Readonly<Record<ContactKey, string>> = {
  ownerName: 'owner_name',
  ownerMobile: 'owner_mobile',
  ownerWhatsapp: 'owner_whatsapp',
  salonPhone: 'salon_phone',
};
const contactKeys = Object.keys(contactSettingKeys) as ContactKey[];

export function createSettingsSlice({ set, get }: StoreContext): SettingsSlice {
  const storeContact = (state: ContactKey) => async (text: string) => {
    const value = text.trim();
    await get().adapter.setSetting(contactSettingKeys[state], value);
    set({ [state]: value });
  };

  return {
    salonName: defaultSalonName,
    ownerName: '',
    ownerMobile: '',
    ownerWhatsapp: '',
    salonPhone: '',
    showWalkInOnBoard: false,
    workingHours: defaultWorkingHours(),
    waTemplates: { ...defaultWaTemplates },

    async setSalonName(text) {
      const name = text.trim() || defaultSalonName;
      await get().adapter.setSetting('salon_name', name);
      set({ salonName: name });
    },
    setOwnerName: storeContact('ownerName'),
    setOwnerMobile: storeContact('ownerMobile'),
    setOwnerWhatsapp: storeContact('ownerWhatsapp'),
    setSalonPhone: storeContact('salonPhone'),

    async setShowWalkInOnBoard(on) {
      await get().adapter.setSetting('show_walk_in_on_board', on ? '1' : '0');
      set({ showWalkInOnBoard: on });
    },

    async setWorkingHours(hours) {
      const normalised = parseWorkingHours(JSON.stringify(hours));
      await get().adapter.setSetting('salon_working_hours', JSON.stringify(normalised));
      set({ workingHours: normalised });
    },

    async setWaTemplate(kind, text) {
      await get().adapter.setSetting(waTemplateSettingKeys[kind], text);
      set({ waTemplates: { ...get().waTemplates, [kind]: text } });
    },
  };
}

/** Start-up: the mirrors from the stored settings, in the order start-up reads them. */
export async function loadSettingsMirrors({ set, get }: StoreContext): Promise<void> {
  const { adapter } = get();
  const salonName = await adapter.getSetting('salon_name');
  if (salonName) set({ salonName });

  const contacts = await Promise.all(contactKeys.map((state) => adapter.getSetting(contactSettingKeys[state])));
  set(Object.fromEntries(contactKeys.map((state, i) => [state, contacts[i] ?? ''])));

  set({ showWalkInOnBoard: (await adapter.getSetting('show_walk_in_on_board')) === '1' });
  set({ workingHours: parseWorkingHours(await adapter.getSetting('salon_working_hours')) });

  const templates = await Promise.all(waTemplateKinds.map((kind) => adapter.getSetting(waTemplateSettingKeys[kind])));
  const waTemplates = { ...defaultWaTemplates };
  waTemplateKinds.forEach((kind, i) => {
    const stored = templates[i];
    if (stored && stored.trim() !== '') waTemplates[kind] = stored;
  });
  set({ waTemplates });
}

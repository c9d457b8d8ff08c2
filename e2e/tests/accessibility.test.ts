/*
 * What assistive technology and a keyboard meet in the real window: axe-core
 * finds nothing serious or critical on the sign-in screen, on every page of
 * the sidebar and in the main dialogs; a dialog takes the focus when it
 * opens, keeps Tab and Shift+Tab inside, and gives the focus back to the
 * button that opened it when it closes; every dialog fits 1024 x 700 with
 * its buttons in sight; the month calendar's weekday names fit its columns.
 */
import assert from 'node:assert/strict';
import { By, Key, type WebElement } from 'selenium-webdriver';
import { type App, describeApp } from '../harness.ts';
import { atBothSizes, clickButton, clickCss, lookAtDialog, openPage, seriousViolations, signInFirstRun } from '../pageActions.ts';

const lastDialog = "[...document.querySelectorAll('[role=dialog]')].pop()";

async function noSeriousViolations(app: App, where: string): Promise<void> {
  assert.deepEqual(await seriousViolations(app), [], where);
}

/* The button labelled `text`, or matching css, marked so the test can tell later whether it has the focus. */
async function opener(app: App, text: string, scope = ''): Promise<WebElement> {
  const label = text.includes("'") ? `"${text}"` : `'${text}'`;
  const button = await app.driver.wait(async () => (await app.driver.findElements(
    By.xpath(`${scope === '' ? '' : scope}//button[normalize-space(.)=${label}]`)))[0] ?? null, 20_000, `no button ${text}`) as WebElement;
  return markOpener(app, button);
}

async function markOpener(app: App, button: WebElement): Promise<WebElement> {
  await app.driver.executeScript(`
    document.querySelectorAll('[data-e2e-opener]').forEach((e) => e.removeAttribute('data-e2e-opener'));
    arguments[0].setAttribute('data-e2e-opener', '');
    arguments[0].scrollIntoView({ block: 'nearest' });`, button);
  return button;
}

const focusInDialog = (app: App): Promise<boolean> =>
  app.evaluate<boolean>(`const d = ${lastDialog}; return !!d && d.contains(document.activeElement);`);

/* Tab once more than the dialog has controls, then Shift+Tab once: the focus never leaves and comes round. */
async function tabStaysInside(app: App, label: string): Promise<void> {
  const count = await app.evaluate<number>(`
    const d = ${lastDialog};
    return [...d.querySelectorAll('button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])')]
      .filter((e) => !e.disabled && e.offsetParent !== null).length;`);
  const seen: string[] = [];
  for (let i = 0; i <= count; i++) {
    await app.driver.switchTo().activeElement().sendKeys(Key.TAB);
    assert.ok(await focusInDialog(app), `${label}: Tab ${i + 1} of ${count + 1} left the dialog`);
    seen.push(await app.evaluate<string>('return document.activeElement.outerHTML.slice(0, 80);'));
  }
  assert.equal(seen[count], seen[0], `${label}: Tab does not come round`);
  await app.driver.switchTo().activeElement().sendKeys(Key.chord(Key.SHIFT, Key.TAB));
  assert.ok(await focusInDialog(app), `${label}: Shift+Tab left the dialog`);
  assert.equal(await app.evaluate<string>('return document.activeElement.outerHTML.slice(0, 80);'), seen[count - 1] ?? seen[0],
               `${label}: Shift+Tab does not go back`);
}

/**
 * Opens a dialog with `open`, checks the focus, axe-core and its look at both
 * sizes, then closes it with its "✕" and sees the focus back on the opener.
 */
async function checkDialog(app: App, label: string, open: () => Promise<void>): Promise<void> {
  await open();
  await app.waitFor('[role=dialog]');
  await app.driver.wait(() => focusInDialog(app), 5_000).catch(() => assert.fail(`${label}: the focus stays outside the dialog`));
  await noSeriousViolations(app, label);
  await lookAtDialog(app, label);
  await tabStaysInside(app, label);
  const dialogs = await app.evaluate<number>("return document.querySelectorAll('[role=dialog]').length;");
  await app.driver.executeScript(`${lastDialog}.querySelector('button[aria-label="إغلاق"]').click();`);
  await app.driver.wait(async () => (await app.evaluate<number>("return document.querySelectorAll('[role=dialog]').length;")) < dialogs, 10_000);
  await app.driver.wait(() => app.evaluate<boolean>("return document.activeElement?.hasAttribute('data-e2e-opener') ?? false;"), 5_000)
    .catch(async () => assert.fail(`${label}: the focus is on ${await app.evaluate<string>(
      'return document.activeElement?.outerHTML.slice(0, 120) ?? "nothing";')}, not back on its button`));
}

async function pressOpener(app: App, text: string, scope = ''): Promise<void> {
  await (await opener(app, text, scope)).click();
}

let today = '';

describeApp('accessibility', (it) => {
  it('finds nothing serious on the sign-in screen and in the PIN recovery dialog', async (app) => {
    await app.waitFor('[data-testid=keypad]');
    await noSeriousViolations(app, 'sign-in');
    await checkDialog(app, 'pin-recovery', () => pressOpener(app, 'نسيت رمز الدخول؟'));
  });

  it('finds nothing serious on any page of the sidebar', async (app) => {
    await signInFirstRun(app, async () => {
      today = await app.evaluate<string>(`
        const d = new Date();
        return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');`);
      await app.insertRow('barbers', { id: 'b1', name: 'أحمد', commission_rate: 50, is_active: 1, pay_model: 'commission' });
      await app.insertRow('services', { id: 'cut', name: 'قص', price: 1000, duration_minutes: 30, currency: 'SYP', is_active: 1 });
      await app.insertRow('customers', { id: 'c1', name: 'سامر', phone: '0933111222', visit_count: 0, total_paid: 0 });
      // One card in each status that has buttons.
      for (const [n, status] of ['booked', 'confirmed', 'arrived', 'no_show', 'cancelled'].entries()) {
        await app.insertRow('appointments', {
          id: `a-${status}`, customer_id: 'c1', barber_id: 'b1', date: today, start_time: `${10 + n}:00`, duration_minutes: 30,
          status, source: 'phone', notes: '', total_amount: 1000, discount: 0, final_amount: 1000,
        });
      }
      await app.insertRow('activity_log', { id: 'log1', action: 'create', entity_type: 'customer', entity_id: 'c1', user_name: 'مدير الصالون',
                                            details: 'سامر' });
    });
    const pages = await app.evaluate<string[]>(
      "return [...document.querySelectorAll('[data-testid=sidebar] button[data-page]')].map((b) => b.dataset.page);");
    const found: string[] = [];
    for (const page of pages) {
      await openPage(app, page);
      found.push(...(await seriousViolations(app)).map((line) => `${page}: ${line}`));
    }
    assert.deepEqual(found, []);
  });

  it('moves the focus into each main dialog, keeps it there and gives it back; each fits 1024 x 700', async (app) => {
    const onPage = (page: string, text: string) => async () => {
      await openPage(app, page);
      await pressOpener(app, text);
    };
    const dialogs: Array<[string, () => Promise<void>]> = [
      ['new-booking', () => pressOpener(app, '+ حجز جديد')],
      ['quick-service', onPage('appointments', '⚡ زبون مباشر')],
      ['customer-form', onPage('customers', '+ زبون جديد')],
      ['cash-transaction', onPage('cash_box', '+ حركة جديدة')],
      ['expense-form', onPage('expenses', '+ تسجيل مصروف')],
      ['barber-form', onPage('barbers', '+ إضافة حلاق')],
      ['service-form', onPage('services', '+ إضافة خدمة')],
      ['package-form', onPage('packages', '+ باقة جديدة')],
      ['advance-form', onPage('advances', '+ تسجيل سلفة')],
      ['catalogue', onPage('dashboard', 'استعرض منتجاتنا')],
      ['news', async () => (await markOpener(app, await app.waitFor('[data-testid=sidebar] nav > div:last-child button'))).click()],
      ['about', onPage('settings', 'ℹ️ عن كافيلو برو وتارنويك سوفت')],
    ];
    for (const [label, open] of dialogs) await checkDialog(app, label, open);
  });

  it('keeps the focus in the booking dialog when the customer form it opens gives way to it again', async (app) => {
    await checkDialog(app, 'booking-after-customer-form', async () => {
      await pressOpener(app, '+ حجز جديد');
      await app.waitFor('[data-testid=new-booking]');
      await clickButton(app, 'تغيير');
      await clickButton(app, '+ زبون جديد', '[data-testid=new-booking]');
      await app.waitFor('[data-testid=customer-form]');
      await app.driver.wait(() => focusInDialog(app), 5_000).catch(() => assert.fail('the focus stays outside the customer form'));
      await tabStaysInside(app, 'customer-form-from-booking');
      await clickButton(app, 'إلغاء', '[data-testid=customer-form]');
      await app.waitFor('[data-testid=new-booking]');
    });
  });

  it('spaces the month calendar\'s weekday names as its grid', async (app) => {
    await clickCss(app, '[data-testid=calendar-button]');
    const overflowing = await app.evaluate<string[]>(`
      const names = [...document.querySelectorAll('[data-testid=month-calendar] [data-weekday]')];
      if (names.length !== 7) return ['found ' + names.length + ' names'];
      return names.filter((n) => n.scrollWidth > n.clientWidth).map((n) => n.textContent);`);
    assert.deepEqual(overflowing, []);
    await noSeriousViolations(app, 'month calendar');
    await atBothSizes(app, 'month-calendar');
  });
});

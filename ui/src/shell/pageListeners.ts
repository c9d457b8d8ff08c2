/*
 * Page-wide behaviour of number fields: the mouse wheel never changes a
 * number or scrolls the page while over one (amounts were changed by
 * accident that way), and focusing one selects its text for retyping.
 */
const isNumberInput = (target: EventTarget | null): target is HTMLInputElement =>
  target instanceof HTMLInputElement && target.type === 'number';

export function installNumberFieldListeners(): void {
  window.addEventListener(
    'wheel',
    (event) => {
      if (isNumberInput(event.target)) event.preventDefault();
    },
    { capture: true, passive: false },
  );
  window.addEventListener('focusin', (event) => {
    const target = event.target;
    if (isNumberInput(target)) requestAnimationFrame(() => target.select());
  });
}

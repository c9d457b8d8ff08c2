import productLogo from './assets/kavelopro-logo.png';
import makerLogo from './assets/tarnwick-logo.png';

// Placeholder root until the application shell takes over: logos and title only.
export function BootRoot() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-6 bg-stone-50 text-stone-800">
      <img src={productLogo} alt="شعار كافيلو برو" className="w-48" />
      <h1 className="text-3xl font-bold">كافيلو برو</h1>
      <img src={makerLogo} alt="شعار تارنويك" className="w-16" />
    </main>
  );
}

/*
 * The application root: starts the store, holds the splash for at least
 * three seconds, gates everything behind sign-in, and lays out the signed-in
 * screen with the page the user may open. A page the user may not open
 * shows the dashboard without changing `currentPage`.
 */
import { useEffect, useRef, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { LoginScreen } from '../users/LoginScreen.tsx';
import { canAccessPage, isPageId } from '../users/roles.ts';
import { DemoOfferDialog } from './DemoOfferDialog.tsx';
import { Header } from './Header.tsx';
import { NewsDialog } from './NewsDialog.tsx';
import { OnboardingTour } from './OnboardingTour.tsx';
import { pageComponents } from './pageComponents.tsx';
import { scheduleCatalogueRefresh } from './productCatalogue.ts';
import { Sidebar } from './Sidebar.tsx';
import { SplashScreen } from './SplashScreen.tsx';
import { UpdateBanner } from './UpdateBanner.tsx';
import { UpdateDialog } from './UpdateDialog.tsx';

const splashMinimumMs = 3000;

function Layout() {
  const currentUser = useAppStore((s) => s.currentUser);
  const currentPage = useAppStore((s) => s.currentPage);
  const onboardingOpen = useAppStore((s) => s.onboardingOpen);
  const demoOfferOpen = useAppStore((s) => s.demoOfferOpen);
  const finishOnboarding = useAppStore((s) => s.finishOnboarding);
  const updateOpen = useAppStore((s) => s.updateOpen);
  const newsOpen = useAppStore((s) => s.newsOpen);
  const shown = isPageId(currentPage) && canAccessPage(currentUser, currentPage) ? currentPage : 'dashboard';
  const Page = pageComponents[shown];

  return (
    <div className="app-shell flex h-screen overflow-hidden">
      <Sidebar />
      <div className="app-column flex min-w-0 flex-1 flex-col">
        <Header />
        <UpdateBanner />
        <main className="app-main flex-1 overflow-y-auto">
          <Page />
        </main>
      </div>
      {onboardingOpen && !demoOfferOpen && <OnboardingTour onFinish={() => void finishOnboarding()} />}
      {updateOpen && <UpdateDialog />}
      {newsOpen && <NewsDialog />}
    </div>
  );
}

export function App() {
  const initialized = useAppStore((s) => s.initialized);
  const currentUser = useAppStore((s) => s.currentUser);
  const demoOfferOpen = useAppStore((s) => s.demoOfferOpen);
  const [splashMinimumElapsed, setSplashMinimumElapsed] = useState(false);
  const userId = currentUser === null ? null : String(currentUser.id);
  const started = useRef(false);

  useEffect(() => {
    // Once per page, also when a development build mounts effects twice.
    if (started.current) return;
    started.current = true;
    // A failed start leaves the splash up; the console keeps the cause.
    useAppStore.getState().init().catch((error: unknown) => console.error('init failed:', error));
  }, []);

  useEffect(() => {
    const timer = window.setTimeout(() => setSplashMinimumElapsed(true), splashMinimumMs);
    return () => window.clearTimeout(timer);
  }, []);

  useEffect(() => {
    if (userId === null) return;
    scheduleCatalogueRefresh();
    const { adapter, openOnboarding } = useAppStore.getState();
    adapter.getSetting('onboarding_done').then(
      (value) => value !== '1' && openOnboarding(),
      () => openOnboarding(),
    );
  }, [userId]);

  if (!initialized || !splashMinimumElapsed) return <SplashScreen onSkip={() => setSplashMinimumElapsed(true)} />;
  if (currentUser === null) return <LoginScreen />;
  return (
    <>
      <Layout />
      {demoOfferOpen && <DemoOfferDialog />}
    </>
  );
}

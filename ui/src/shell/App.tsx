/*
 * The application root: starts the store, holds the splash for at least
 * three seconds, gates everything behind sign-in, and lays out the signed-in
 * screen with the page the user may open. The sign-in screen comes as soon
 * as the accounts and settings are read; a page waits for the working data
 * behind it, so that it never shows empty figures as if they were real. A page the user may not open
 * shows the dashboard without changing `currentPage`. Inside the desktop
 * shell a close request asks first, at any stage, and every close ends with
 * the automatic backup.
 */
import { useEffect, useRef, useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { LoginScreen } from '../users/LoginScreen.tsx';
import { canAccessPage, isPageId } from '../users/roles.ts';
import { CloseAppPrompt } from './CloseAppPrompt.tsx';
import { errorText } from './kit/errorText.ts';
import { LoadFailure, Loading } from './kit/useLoaded.tsx';
import { DemoOfferDialog } from './DemoOfferDialog.tsx';
import { Header } from './Header.tsx';
import { NewsDialog } from './NewsDialog.tsx';
import { OnboardingTour } from './OnboardingTour.tsx';
import { pageComponents } from './pageComponents.tsx';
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
  const workingSetLoaded = useAppStore((s) => s.workingSetLoaded);
  const workingSetFailure = useAppStore((s) => s.workingSetFailure);
  const shown = isPageId(currentPage) && canAccessPage(currentUser, currentPage) ? currentPage : 'dashboard';
  const Page = pageComponents[shown];

  return (
    <div className="app-shell flex h-screen overflow-hidden">
      <Sidebar />
      <div className="app-column flex min-w-0 flex-1 flex-col">
        <Header />
        <UpdateBanner />
        <main className="app-main flex-1 overflow-y-auto">
          {workingSetLoaded ? (
            <Page />
          ) : workingSetFailure !== null ? (
            <LoadFailure error={errorText(workingSetFailure.error)} />
          ) : (
            <Loading text="جارٍ تحميل البيانات..." />
          )}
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
  const [closePromptOpen, setClosePromptOpen] = useState(false);
  const exiting = useRef(false);

  useEffect(() => useAppStore.getState().interceptCloseRequest(() => setClosePromptOpen(true)), []);

  const exit = async () => {
    if (exiting.current) return;
    exiting.current = true;
    const { autoBackupOnExit, destroyWindow } = useAppStore.getState();
    await autoBackupOnExit();
    await destroyWindow().catch(() => undefined);
  };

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
    if (userId !== null) useAppStore.getState().scheduleCatalogueRefresh();
  }, [userId]);

  const closePrompt = closePromptOpen && (
    <CloseAppPrompt onExit={() => void exit()} onCancel={() => setClosePromptOpen(false)} />
  );
  if (!initialized || !splashMinimumElapsed) {
    return (
      <>
        <SplashScreen onSkip={() => setSplashMinimumElapsed(true)} />
        {closePrompt}
      </>
    );
  }
  return (
    <>
      {currentUser === null ? <LoginScreen /> : <Layout />}
      {currentUser !== null && demoOfferOpen && <DemoOfferDialog />}
      {closePrompt}
    </>
  );
}

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './shell/index.css';
import { App } from './shell/App.tsx';
import { installNumberFieldListeners } from './shell/pageListeners.ts';

const container = document.getElementById('root');
if (!container) {
  throw new Error('#root is missing from index.html');
}

installNumberFieldListeners();
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

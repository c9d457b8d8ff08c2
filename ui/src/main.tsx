import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './shell/index.css';
import { BootRoot } from './shell/BootRoot.tsx';

const container = document.getElementById('root');
if (!container) {
  throw new Error('#root is missing from index.html');
}

createRoot(container).render(
  <StrictMode>
    <BootRoot />
  </StrictMode>,
);

/*
 * The chosen service lines with the optional package they came from.
 * Choosing a package replaces the lines with its services; choosing no
 * package keeps the lines; toggling any service drops the package first.
 */
import { useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { findById } from '../store/rowReaders.ts';
import { packageLines, toggleLine, type ChosenLine } from './bookingRules.ts';

export interface ServiceLines {
  readonly lines: readonly ChosenLine[];
  readonly setLines: (lines: ChosenLine[]) => void;
  readonly packageId: string;
  readonly chosenPackage: Row | null;
  readonly choosePackage: (packageId: string) => void;
  readonly toggle: (serviceId: string) => void;
}

export function useServiceLines(initial: readonly ChosenLine[] = []): ServiceLines {
  const packages = useAppStore((s) => s.packages);
  const packageItems = useAppStore((s) => s.packageItems);
  const [lines, setLines] = useState<readonly ChosenLine[]>(initial);
  const [packageId, setPackageId] = useState('');
  const chosenPackage = packageId === '' ? null : (findById(packages, packageId) ?? null);

  return {
    lines,
    setLines,
    packageId: chosenPackage === null ? '' : packageId,
    chosenPackage,
    choosePackage: (id) => {
      setPackageId(id);
      if (id !== '') setLines(packageLines(id, packageItems));
    },
    toggle: (serviceId) => {
      setPackageId('');
      setLines((current) => toggleLine(current, serviceId));
    },
  };
}

/* Where the running program keeps its data, as the host reports it. */
import { callHostCommand } from '../storage/hostBridge.ts';

export interface DataPaths {
  readonly db_path: string;
  readonly data_root: string;
  readonly backup_dir: string;
  readonly is_portable: boolean;
  readonly pointer_broken: boolean;
}

export async function readDataPaths(): Promise<DataPaths> {
  const value: unknown = JSON.parse(String(await callHostCommand('get_data_paths', {})));
  const paths = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const text = (key: string): string => (typeof paths[key] === 'string' ? paths[key] : '');
  return {
    db_path: text('db_path'),
    data_root: text('data_root'),
    backup_dir: text('backup_dir'),
    is_portable: paths.is_portable === true,
    pointer_broken: paths.pointer_broken === true,
  };
}

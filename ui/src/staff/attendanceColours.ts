/* The colour of each attendance status, on the sheet and in the staff report alike. */
export const attendanceStatusColours: Readonly<Record<string, string>> = {
  present: 'bg-green-700 text-white border-green-700',
  late: 'bg-amber-400 text-amber-950 border-amber-400',
  absent: 'bg-red-600 text-white border-red-600',
  leave_paid: 'bg-blue-600 text-white border-blue-600',
  leave_unpaid: 'bg-slate-600 text-white border-slate-600',
};

export const attendanceStatusText: Readonly<Record<string, string>> = {
  present: 'text-green-700',
  late: 'text-amber-700',
  absent: 'text-red-700',
  leave_paid: 'text-blue-700',
  leave_unpaid: 'text-slate-600',
};

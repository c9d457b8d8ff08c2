/*
** The database's shape: the 27 tables and 24 indexes of a new database, the
** column upgrades that bring a file written by an earlier version up to
** date, and the indexes that the reads by period and by key need, which
** every file gets after its upgrades.
**
** Invariants: the schema script holds nothing but CREATE ... IF NOT EXISTS
** statements (no pragma, no data, no transaction), so running it again
** leaves every existing table and index as it is. Columns that only the
** upgrades add stay out of the CREATE TABLE text; on a new file they are
** added by the upgrades and so come last. No text is double-quoted: the
** connection reads double quotes only as names.
*/
#include "db/schema.hpp"

namespace kavelo {

// Because each table is skipped when it already exists, a column added to one of these texts
// reaches new files only; an older file gets it just through an ALTER TABLE in COLUMN_MIGRATIONS.
// An index belongs here only if its columns were in every earlier file, since this script comes
// before the upgrades: pay_adjustments may still lack ref_type and ref_id at this point, so their
// index stands in LOOKUP_INDEXES. The UNIQUE on currencies.code is what lets exchange_rates refer
// to it, and the one on daily_closings.date allows a single closing per day, while attendance
// takes several rows for one barber and day.
const char* const SCHEMA_SQL = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  pin_hash TEXT NOT NULL,
  role TEXT NOT NULL DEFAULT 'owner',
  allowed_pages TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS barbers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  specialty TEXT,
  commission_rate REAL NOT NULL DEFAULT 0,
  commission_type TEXT NOT NULL DEFAULT 'percentage',
  pay_model TEXT NOT NULL DEFAULT 'commission',
  fixed_wage REAL NOT NULL DEFAULT 0,
  week_start_day INTEGER NOT NULL DEFAULT 6,
  annual_leave_days REAL NOT NULL DEFAULT 14,
  work_days TEXT DEFAULT '[]',
  start_time TEXT DEFAULT '09:00',
  end_time TEXT DEFAULT '21:00',
  break_minutes INTEGER DEFAULT 15,
  is_active INTEGER NOT NULL DEFAULT 1,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS service_categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  sort_order INTEGER DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS services (
  id TEXT PRIMARY KEY,
  category_id TEXT REFERENCES service_categories(id),
  name TEXT NOT NULL,
  price REAL NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT 'SYP',
  duration_minutes INTEGER NOT NULL DEFAULT 30,
  commission_override REAL,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS customers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  whatsapp TEXT,
  preferred_barber_id TEXT REFERENCES barbers(id),
  notes TEXT,
  is_vip INTEGER NOT NULL DEFAULT 0,
  email TEXT,
  birthday TEXT,
  is_archived INTEGER NOT NULL DEFAULT 0,
  archive_reason TEXT,
  archived_at TEXT,
  visit_count INTEGER NOT NULL DEFAULT 0,
  total_paid REAL NOT NULL DEFAULT 0,
  last_visit TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS customer_photos (
  id TEXT PRIMARY KEY,
  customer_id TEXT NOT NULL REFERENCES customers(id),
  data TEXT NOT NULL,
  label TEXT,
  is_primary INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS appointments (
  id TEXT PRIMARY KEY,
  customer_id TEXT NOT NULL REFERENCES customers(id),
  barber_id TEXT REFERENCES barbers(id),
  actual_barber_id TEXT REFERENCES barbers(id),
  date TEXT NOT NULL,
  start_time TEXT NOT NULL,
  duration_minutes INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'booked',
  cancel_reason TEXT,
  source TEXT DEFAULT 'walk_in',
  notes TEXT,
  total_amount REAL DEFAULT 0,
  discount REAL DEFAULT 0,
  final_amount REAL DEFAULT 0,
  is_walk_in INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS appointment_services (
  id TEXT PRIMARY KEY,
  appointment_id TEXT NOT NULL REFERENCES appointments(id),
  service_id TEXT NOT NULL REFERENCES services(id),
  barber_id TEXT REFERENCES barbers(id),
  price_at_time REAL NOT NULL,
  commission_rate REAL NOT NULL,
  commission_amount REAL NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS payments (
  id TEXT PRIMARY KEY,
  appointment_id TEXT NOT NULL REFERENCES appointments(id),
  amount REAL NOT NULL,
  currency TEXT NOT NULL DEFAULT 'SYP',
  exchange_rate REAL NOT NULL DEFAULT 1,
  amount_syp REAL NOT NULL,
  method TEXT NOT NULL DEFAULT 'cash',
  received_by TEXT REFERENCES users(id),
  notes TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS currencies (
  id TEXT PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  symbol TEXT,
  is_base INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS exchange_rates (
  id TEXT PRIMARY KEY,
  currency_code TEXT NOT NULL REFERENCES currencies(code),
  rate REAL NOT NULL,
  set_by TEXT REFERENCES users(id),
  notes TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS daily_closings (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL UNIQUE,
  total_revenue REAL NOT NULL DEFAULT 0,
  total_cash REAL NOT NULL DEFAULT 0,
  total_other REAL NOT NULL DEFAULT 0,
  appointments_count INTEGER NOT NULL DEFAULT 0,
  completed_count INTEGER NOT NULL DEFAULT 0,
  cancelled_count INTEGER NOT NULL DEFAULT 0,
  barber_dues REAL NOT NULL DEFAULT 0,
  notes TEXT,
  closed_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS application_settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS expense_categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  sort_order INTEGER DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS expenses (
  id TEXT PRIMARY KEY,
  category_id TEXT REFERENCES expense_categories(id),
  amount REAL NOT NULL,
  currency TEXT NOT NULL DEFAULT 'SYP',
  exchange_rate REAL NOT NULL DEFAULT 1,
  amount_syp REAL NOT NULL,
  date TEXT NOT NULL,
  method TEXT NOT NULL DEFAULT 'cash',
  beneficiary TEXT,
  reference TEXT,
  notes TEXT,
  created_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS advances (
  id TEXT PRIMARY KEY,
  barber_id TEXT NOT NULL REFERENCES barbers(id),
  amount REAL NOT NULL,
  currency TEXT NOT NULL DEFAULT 'SYP',
  exchange_rate REAL NOT NULL DEFAULT 1,
  amount_syp REAL NOT NULL,
  date TEXT NOT NULL,
  reason TEXT,
  deduction_type TEXT NOT NULL DEFAULT 'full',
  installments_count INTEGER NOT NULL DEFAULT 1,
  remaining REAL NOT NULL,
  approved_by TEXT REFERENCES users(id),
  notes TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS advance_installments (
  id TEXT PRIMARY KEY,
  advance_id TEXT NOT NULL REFERENCES advances(id),
  amount REAL NOT NULL,
  due_date TEXT NOT NULL,
  paid INTEGER NOT NULL DEFAULT 0,
  paid_date TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS activity_log (
  id TEXT PRIMARY KEY,
  user_id TEXT,
  user_name TEXT,
  action TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT,
  details TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS packages (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  price REAL NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT 'SYP',
  orig_amount REAL,
  exchange_rate REAL NOT NULL DEFAULT 1,
  duration_minutes INTEGER NOT NULL DEFAULT 30,
  is_active INTEGER NOT NULL DEFAULT 1,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS package_items (
  id TEXT PRIMARY KEY,
  package_id TEXT NOT NULL REFERENCES packages(id),
  service_id TEXT NOT NULL REFERENCES services(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS debts (
  id TEXT PRIMARY KEY,
  customer_id TEXT NOT NULL REFERENCES customers(id),
  appointment_id TEXT REFERENCES appointments(id),
  amount REAL NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT 'SYP',
  exchange_rate REAL NOT NULL DEFAULT 1,
  amount_syp REAL NOT NULL,
  paid_amount REAL NOT NULL DEFAULT 0,
  exchange_diff_syp REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'open',
  date TEXT NOT NULL,
  notes TEXT,
  created_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS payables (
  id TEXT PRIMARY KEY,
  party_name TEXT NOT NULL,
  description TEXT,
  amount REAL NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT 'SYP',
  exchange_rate REAL NOT NULL DEFAULT 1,
  amount_syp REAL NOT NULL,
  paid_amount REAL NOT NULL DEFAULT 0,
  exchange_diff_syp REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'open',
  date TEXT NOT NULL,
  due_date TEXT,
  notes TEXT,
  created_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS cash_transactions (
  id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  direction TEXT NOT NULL DEFAULT 'out',
  amount REAL NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT 'SYP',
  exchange_rate REAL NOT NULL DEFAULT 1,
  amount_syp REAL NOT NULL DEFAULT 0,
  party_name TEXT,
  ref_type TEXT,
  ref_id TEXT,
  period_from TEXT,
  period_to TEXT,
  date TEXT NOT NULL,
  notes TEXT,
  created_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS partners (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  share_percent REAL NOT NULL DEFAULT 0,
  phone TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  notes TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS attendance (
  id TEXT PRIMARY KEY,
  barber_id TEXT NOT NULL REFERENCES barbers(id),
  date TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'present',
  check_in TEXT,
  check_out TEXT,
  notes TEXT,
  created_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS pay_adjustments (
  id TEXT PRIMARY KEY,
  barber_id TEXT NOT NULL REFERENCES barbers(id),
  kind TEXT NOT NULL DEFAULT 'reward',
  amount REAL NOT NULL DEFAULT 0,
  reason TEXT,
  date TEXT NOT NULL,
  created_by TEXT REFERENCES users(id),
  ref_type TEXT,
  ref_id TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS leaves (
  id TEXT PRIMARY KEY,
  barber_id TEXT NOT NULL REFERENCES barbers(id),
  kind TEXT NOT NULL DEFAULT 'paid',
  from_date TEXT NOT NULL,
  to_date TEXT NOT NULL,
  days REAL NOT NULL DEFAULT 1,
  reason TEXT,
  created_by TEXT REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_appointments_date ON appointments(date);
CREATE INDEX IF NOT EXISTS idx_appointments_barber ON appointments(barber_id);
CREATE INDEX IF NOT EXISTS idx_appointments_status ON appointments(status);
CREATE INDEX IF NOT EXISTS idx_appointment_services_appt ON appointment_services(appointment_id);
CREATE INDEX IF NOT EXISTS idx_payments_appt ON payments(appointment_id);
CREATE INDEX IF NOT EXISTS idx_customers_phone ON customers(phone);
CREATE INDEX IF NOT EXISTS idx_customer_photos_customer ON customer_photos(customer_id);
CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses(date);
CREATE INDEX IF NOT EXISTS idx_advances_barber ON advances(barber_id);
CREATE INDEX IF NOT EXISTS idx_advance_installments_adv ON advance_installments(advance_id);
CREATE INDEX IF NOT EXISTS idx_activity_log_created ON activity_log(created_at);
CREATE INDEX IF NOT EXISTS idx_package_items_pkg ON package_items(package_id);
CREATE INDEX IF NOT EXISTS idx_debts_customer ON debts(customer_id);
CREATE INDEX IF NOT EXISTS idx_debts_status ON debts(status);
CREATE INDEX IF NOT EXISTS idx_payables_status ON payables(status);
CREATE INDEX IF NOT EXISTS idx_payables_date ON payables(date);
CREATE INDEX IF NOT EXISTS idx_cash_transactions_date ON cash_transactions(date);
CREATE INDEX IF NOT EXISTS idx_cash_transactions_type ON cash_transactions(type);
CREATE INDEX IF NOT EXISTS idx_cash_transactions_ref ON cash_transactions(ref_type, ref_id);
CREATE INDEX IF NOT EXISTS idx_attendance_barber ON attendance(barber_id);
CREATE INDEX IF NOT EXISTS idx_attendance_date ON attendance(date);
CREATE INDEX IF NOT EXISTS idx_pay_adjustments_barber ON pay_adjustments(barber_id);
CREATE INDEX IF NOT EXISTS idx_pay_adjustments_date ON pay_adjustments(date);
CREATE INDEX IF NOT EXISTS idx_leaves_barber ON leaves(barber_id);
)sql";

// Each one is used by a read that the interface makes by key: visits of a
// customer, visits of one status in a period (without it the planner takes
// every visit of the status and drops those outside the period), debts of a
// visit and of a period, pay adjustments of a record, the newest cash rows of one type,
// the newest log entry of each kind and the log's count by kind, and
// the cash rows recorded after a day's closing. The last two hold only the
// rows the start's amount repair looks for, so that repair costs the same on
// twenty years of debts as on none.
const std::array<const char*, 10> LOOKUP_INDEXES = {
    "CREATE INDEX IF NOT EXISTS idx_appointments_customer ON appointments(customer_id)",
    "CREATE INDEX IF NOT EXISTS idx_appointments_status_date ON appointments(status, date)",
    "CREATE INDEX IF NOT EXISTS idx_cash_transactions_type_date ON cash_transactions(type, date)",
    "CREATE INDEX IF NOT EXISTS idx_cash_transactions_created ON cash_transactions(created_at)",
    "CREATE INDEX IF NOT EXISTS idx_activity_log_kind_created ON activity_log(entity_type, created_at)",
    "CREATE INDEX IF NOT EXISTS idx_debts_appointment ON debts(appointment_id)",
    "CREATE INDEX IF NOT EXISTS idx_debts_date ON debts(date)",
    "CREATE INDEX IF NOT EXISTS idx_pay_adjustments_ref ON pay_adjustments(ref_type, ref_id)",
    "CREATE INDEX IF NOT EXISTS idx_debts_unconverted ON debts(amount_syp) WHERE amount = 0",
    "CREATE INDEX IF NOT EXISTS idx_payables_unconverted ON payables(amount_syp) WHERE amount = 0",
};

// Order matters: the two UPDATEs read amount, currency and exchange_rate, so they follow the
// ALTERs that add them. They can run at every start because a filled row no longer matches: amount
// 0 with amount_syp 5000 becomes amount 5000 in SYP at rate 1, and the next run passes it by; a
// row with both at 0 is left alone. SQLite accepts a NOT NULL column here only with a non-null
// default, which existing rows then show; columns without one, such as paid_amount_syp, read NULL
// there. A new entry needs the size raised here and in the header; a size larger than the list
// leaves null pointers at its end.
const std::array<const char*, 35> COLUMN_MIGRATIONS = {
    "ALTER TABLE daily_closings ADD COLUMN total_expenses REAL NOT NULL DEFAULT 0",
    "ALTER TABLE daily_closings ADD COLUMN cash_expected REAL NOT NULL DEFAULT 0",
    "ALTER TABLE daily_closings ADD COLUMN cash_actual REAL NOT NULL DEFAULT 0",
    "ALTER TABLE daily_closings ADD COLUMN difference REAL NOT NULL DEFAULT 0",
    "ALTER TABLE debts ADD COLUMN amount REAL NOT NULL DEFAULT 0",
    "ALTER TABLE debts ADD COLUMN currency TEXT NOT NULL DEFAULT 'SYP'",
    "ALTER TABLE debts ADD COLUMN exchange_rate REAL NOT NULL DEFAULT 1",
    "ALTER TABLE debts ADD COLUMN exchange_diff_syp REAL NOT NULL DEFAULT 0",
    "ALTER TABLE payables ADD COLUMN amount REAL NOT NULL DEFAULT 0",
    "ALTER TABLE payables ADD COLUMN currency TEXT NOT NULL DEFAULT 'SYP'",
    "ALTER TABLE payables ADD COLUMN exchange_rate REAL NOT NULL DEFAULT 1",
    "ALTER TABLE payables ADD COLUMN exchange_diff_syp REAL NOT NULL DEFAULT 0",
    "UPDATE debts SET amount = amount_syp, currency = 'SYP', exchange_rate = 1 WHERE amount = 0 AND amount_syp > 0",
    "UPDATE payables SET amount = amount_syp, currency = 'SYP', exchange_rate = 1 WHERE amount = 0 AND amount_syp > 0",
    "ALTER TABLE barbers ADD COLUMN pay_model TEXT NOT NULL DEFAULT 'commission'",
    "ALTER TABLE barbers ADD COLUMN fixed_wage REAL NOT NULL DEFAULT 0",
    "ALTER TABLE barbers ADD COLUMN annual_leave_days REAL NOT NULL DEFAULT 14",
    "ALTER TABLE barbers ADD COLUMN week_start_day INTEGER NOT NULL DEFAULT 6",
    "ALTER TABLE appointments ADD COLUMN paid_amount_syp INTEGER",
    "ALTER TABLE appointments ADD COLUMN forgiven_amount_syp INTEGER",
    "ALTER TABLE appointments ADD COLUMN credit_granted_syp INTEGER",
    "ALTER TABLE appointments ADD COLUMN credit_applied_syp INTEGER",
    "ALTER TABLE appointments ADD COLUMN is_walk_in INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE debts ADD COLUMN barber_shares TEXT",
    "ALTER TABLE customers ADD COLUMN is_vip INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE customers ADD COLUMN email TEXT",
    "ALTER TABLE customers ADD COLUMN birthday TEXT",
    "ALTER TABLE customers ADD COLUMN is_archived INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE customers ADD COLUMN archive_reason TEXT",
    "ALTER TABLE customers ADD COLUMN archived_at TEXT",
    "ALTER TABLE packages ADD COLUMN orig_amount REAL",
    "ALTER TABLE packages ADD COLUMN exchange_rate REAL NOT NULL DEFAULT 1",
    "ALTER TABLE pay_adjustments ADD COLUMN ref_type TEXT",
    "ALTER TABLE pay_adjustments ADD COLUMN ref_id TEXT",
    "ALTER TABLE users ADD COLUMN allowed_pages TEXT",
};

}  // namespace kavelo

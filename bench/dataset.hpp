/*
** "Busy years" of one salon, for the benchmarks, all ending 2024-12-31.
** Five busy years: 100,000 appointments (from 2020-01-01), 200,000
** appointment services, 150,000 payments, 200,000 cash movements and 3,000
** customers, with the staff, services, currencies and users they name;
** 18,000 expenses, 2,000 customer debts (most left by a checkout, most paid,
** some in part), 300 staff advances with their installments and 50,000
** activity entries; and, over the last year only, 150 supplier payables,
** every barber's attendance days and 250 rewards and penalties entered by
** hand. Each record comes with the cash rows, barbers' shares (as pay
** adjustments) and activity entries its action writes. Twenty busy years
** (from 2005-01-01) are four times as many of each, in the same mix, the
** payables, attendance and adjustments over the last four years.
** Deterministic: the same rows on every run.
*/
#pragma once

#include <cstddef>
#include <string>

#include "lib/db_state.hpp"

namespace kavelo::bench {

struct DatasetSize {
  int years = 5;
  std::size_t customers = 3'000;
  std::size_t appointments = 100'000;
  std::size_t appointment_services = 200'000;
  std::size_t payments = 150'000;
  std::size_t cash_transactions = 200'000;
  std::size_t expenses = 18'000;
  std::size_t debts = 2'000;
  std::size_t advances = 300;
  std::size_t activity_entries = 50'000;
  /* Payables, attendance and pay adjustments are kept over the last years only. */
  int recent_years = 1;
  std::size_t payables = 150;
  std::size_t pay_adjustments = 250;

  /* Five busy years times years / 5. */
  static DatasetSize busy_years(int years);
  int first_year() const { return 2025 - years; }
  /* From the first year's 1 January to 2024-12-31. */
  std::size_t days() const;
};

/* Ids as the dataset writes them: prefix-000042. */
std::string dataset_id(const char* prefix, std::size_t n);
/* The date of day n counted from 1 January of first_year, as YYYY-MM-DD. */
std::string dataset_date(std::size_t day, int first_year = 2020);

/* Fills a database on which init_db has run, in one transaction. False,
** with the engine's message, when a statement fails. */
bool generate_busy_years(DbState& db, std::string* error, const DatasetSize& size = {});

}  // namespace kavelo::bench

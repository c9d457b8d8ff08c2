/*
** "Busy years" of one salon, for the benchmarks, ending on their last day:
** yesterday unless told, so that this week, this month and this year hold
** a busy salon's rows whatever day a benchmark runs. Five busy years:
** 100,000 appointments, 200,000 appointment services, 150,000 payments,
** 200,000 cash movements and 3,000 customers, with the staff, services,
** currencies and users they name; 18,000 expenses, 2,000 customer debts
** (most left by a checkout, most paid, some in part), 300 staff advances
** with their installments and 50,000 activity entries; and, over the last
** year only, 150 supplier payables, every barber's attendance days and 250
** rewards and penalties entered by hand. Each record comes with the cash
** rows, barbers' shares (as pay adjustments) and activity entries its action
** writes. Twenty busy years are four times as many of each, in the same
** mix, the payables, attendance and adjustments over the last four years.
** Deterministic: the same rows on every run that ends on the same day.
*/
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "lib/db_state.hpp"

namespace kavelo::bench {

/* The day before today on the local calendar, as the program counts days. */
std::chrono::sys_days yesterday();

struct DatasetSize {
  int years = 5;
  std::chrono::sys_days last_day = yesterday();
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

  /* Five busy years times years / 5, ending on the day given. */
  static DatasetSize busy_years(int years, std::chrono::sys_days last_day = yesterday());
  /* The day after the last day's date `years` years before. */
  std::chrono::sys_days first_day() const;
  /* From the first day to the last, both included. */
  std::size_t days() const;
};

/* Ids as the dataset writes them: prefix-000042. */
std::string dataset_id(const char* prefix, std::size_t n);
/* A day as YYYY-MM-DD. */
std::string iso_date(std::chrono::sys_days day);
/* The date of day n counted from the first day. */
std::string dataset_date(std::size_t day, std::chrono::sys_days first);

/* Fills a database on which init_db has run, in one transaction. False,
** with the engine's message, when a statement fails. */
bool generate_busy_years(DbState& db, std::string* error, const DatasetSize& size = {});

/* FOLDER/kavelo_pro.db (as a data folder holds it) with `years` busy years
** ending yesterday, 0 for a database on which only init_db has run, and
** FOLDER/last-day naming the history's last day. Kept from an earlier run
** that ended on the same day; made again (in FOLDER.tmp, then moved) when
** missing or made for another day. Exits when it cannot be made. */
std::filesystem::path made_busy_years(const std::filesystem::path& folder, int years);

}  // namespace kavelo::bench

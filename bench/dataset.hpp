/*
** "Five busy years" of one salon, for the benchmarks: 100,000 appointments
** (2020-01-01 to 2024-12-31), 200,000 appointment services, 150,000
** payments, 200,000 cash movements and 3,000 customers, with the staff,
** services, currencies and users they name. Deterministic: the same rows
** on every run.
*/
#pragma once

#include <cstddef>
#include <string>

#include "lib/db_state.hpp"

namespace kavelo::bench {

struct DatasetSize {
  std::size_t customers = 3'000;
  std::size_t appointments = 100'000;
  std::size_t appointment_services = 200'000;
  std::size_t payments = 150'000;
  std::size_t cash_transactions = 200'000;
};

/* Ids as the dataset writes them: prefix-000042. */
std::string dataset_id(const char* prefix, std::size_t n);
/* The date of day n counted from 2020-01-01, as YYYY-MM-DD. */
std::string dataset_date(std::size_t day);
inline constexpr std::size_t kDatasetDays = 1'827;  // 2020-01-01 .. 2024-12-31

/* Fills a database on which init_db has run, in one transaction. False,
** with the engine's message, when a statement fails. */
bool generate_five_busy_years(DbState& db, std::string* error, const DatasetSize& size = {});

}  // namespace kavelo::bench

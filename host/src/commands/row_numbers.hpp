/*
** The interface's number rules, for the host commands that work out a
** figure per row before they add it: a cell read as the interface reads a
** row's value, and its rounding.
**
** Invariants: a cell counts as a number only when it is INTEGER or REAL and
** finite, as `numberOf` takes only finite numbers; round_half_up gives what
** Math.round gives for every double, with -0 tidied to 0.
*/
#pragma once

#include <cmath>
#include <optional>

#include <sqlite3.h>

namespace kavelo {

/* Math.round of the interface: the nearest whole number, halves up, no -0. */
inline double round_half_up(double x) {
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  return r == 0 ? 0 : r;
}

/* A cell that holds a finite number, or nothing. */
inline std::optional<double> optional_number(sqlite3_stmt* st, int column) {
  const int type = sqlite3_column_type(st, column);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
  const double d = sqlite3_column_double(st, column);
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

/* A cell that holds a finite number, or the fallback. */
inline double number_of(sqlite3_stmt* st, int column, double fallback = 0) {
  return optional_number(st, column).value_or(fallback);
}

}  // namespace kavelo

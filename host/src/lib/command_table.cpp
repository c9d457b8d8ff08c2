/*
** The program's own command table. Each command family adds its commands
** here when its bodies are built.
*/
#include "dispatcher.hpp"

namespace kavelo {

const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable t;
    return t;
  }();
  return table;
}

}  // namespace kavelo

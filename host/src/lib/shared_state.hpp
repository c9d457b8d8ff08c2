/*
** Shared host state, one value per type, handed to every command that
** declares an argument of that type. Values are registered by the setup
** step before the first command is served and never replaced, so reads
** need no lock.
*/
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace kavelo {

class SharedState {
 public:
  template <class T>
  void manage(std::shared_ptr<T> value) {
    values_.emplace(std::type_index(typeid(T)), std::move(value));
  }

  template <class T>
  T* get() const {
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace kavelo

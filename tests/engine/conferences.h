// A conference table for the engine tests: names by number, "--?--" for a number it
// does not hold (as the program names an unknown conference).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paksift/engine/matcher.h"

class Conferences {
 public:
  Conferences() = default;
  explicit Conferences(const std::vector<std::pair<int, std::string>>& entries)
      : names_(std::make_shared<const Table>(entries.begin(), entries.end())) {}

  std::string_view name(int number) const { return lookup(*names_, number); }
  // The names as the matcher asks for them; they stay valid while any copy of them lives.
  paksift::engine::ConferenceNames names() const {
    return [table = names_](int number) { return lookup(*table, number); };
  }

 private:
  using Table = std::map<int, std::string>;
  static std::string_view lookup(const Table& table, int number) {
    const auto it = table.find(number);
    return it == table.end() ? std::string_view("--?--") : std::string_view(it->second);
  }

  std::shared_ptr<const Table> names_ = std::make_shared<const Table>();
};

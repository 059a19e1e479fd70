// The keys a set file may hold, as the reader knows them: for tools that
// look at set files line by line and want to name what a line means, and
// for those that write or suggest a key as authors read it.
#pragma once

#include <string_view>
#include <vector>

enum class SetKeyKind { Text, Number, WholeNumber, Colour, Shape };
enum class SetKeySection { Header, Light, Lightsmith };

struct SetKey {
  std::string_view name;      // lower-case ASCII; keys match in any letter case
  std::string_view spelling;  // as docs/sets.md writes it: "EVmulti"
  SetKeyKind kind;
  SetKeySection section;
};

// The known key `key` names, letter case ignored, as the reader finds it;
// null for a key the reader does not know.
const SetKey* FindSetKey(std::string_view key);
// Every key of the reader's three tables, in table order.
std::vector<SetKey> SetFileKeys();

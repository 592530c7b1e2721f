// The player's table on Linux and other POSIX systems: in the XDG data folder, its text as the game holds it.
#include "store/record_store.h"

namespace trempal {

std::string fileBytes(std::string_view text, unsigned) { return std::string(text); }

std::string fileText(std::string_view bytes, unsigned) { return std::string(bytes); }

RecordStore playersTable()
{
    return RecordStore([] { return playerDataFolder() + "/trempal"; });
}

}  // namespace trempal

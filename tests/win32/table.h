// The winners' table of a Win32 test: in a folder of the test's, with the old table's folder inside it.
#pragma once

#include "core/text.h"
#include "store/record_store.h"

#include <filesystem>
#include <optional>

namespace trempal::testing {

inline RecordStore tableIn(const std::filesystem::path& folder, std::optional<unsigned> codePage)
{
    return RecordStore([at = utf8(folder.wstring())] { return at; }, systemFileCalls(), utf8((folder / "old").wstring()),
                       codePage);
}

}  // namespace trempal::testing

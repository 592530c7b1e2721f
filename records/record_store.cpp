// How the table's pair is read and committed. A store writes both new files and flushes them before it replaces
// either; a marker file names what it is replacing while it does, so an interrupted store is undone at the next
// access and the pair on disk is always a whole one.
#include "records/record_store.h"

#include "records/record_files.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace trempal {
namespace {

// Not an errno: the file or folder belongs to someone else, or a link leads to something that is not a file.
constexpr int kForeign = -1;

constexpr std::string_view kNewSuffix = "~new";
constexpr std::string_view kOldSuffix = "~old";
constexpr std::string_view kMarker = "pair~commit";

std::string join(const std::string& folder, std::string_view file) { return folder + kPathSeparator + std::string(file); }

// The end of the last whole UTF-8 character within the first `size` bytes of `text`.
std::size_t characterBoundary(std::string_view text, std::size_t size)
{
    size = std::min(size, text.size());
    std::size_t start = size;
    while (start > 0 && size - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return size;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return start - 1 + length <= size ? size : start - 1;
}

// Holds the table's lock for one access. A read goes on without it when it cannot be had (a folder that is
// not there yet, or one the player may only read).
class Lock {
public:
    Lock(FileCalls& calls, const std::string& folder) : calls_(calls), error_(calls.lock(folder, handle_)) {}
    ~Lock()
    {
        if (error_ == 0)
            calls_.unlock(handle_);
    }
    int error() const { return error_; }

private:
    FileCalls& calls_;
    Handle handle_ = -1;
    int error_;
};

// One file of the pair as a store replaces it.
struct Target {
    std::string path;  // the file itself: a link's target, so the link stays
    bool existed = false;
    std::string fresh() const { return path + std::string(kNewSuffix); }
    std::string backup() const { return path + std::string(kOldSuffix); }
};

}  // namespace

std::string failureReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "Нет доступа на запись к папке или к файлу.";
    case EROFS: return "Диск доступен только для чтения.";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return "Не удалось записать данные: диск заполнен.";
    case EISDIR: return "На месте файла лежит папка.";
    case ENOTDIR: return "На месте папки лежит файл.";
    case kForeign:
        return "Папка или файл таблицы принадлежит другому пользователю или ссылка ведёт не на обычный файл: "
               "игра туда не пишет.";
    default: return "Ошибка записи файла.";
    }
}

const TextEncoding& RecordStore::plainText()
{
    static const TextEncoding asIs;
    return asIs;
}

RecordStore::RecordStore(std::function<std::string()> folder, FileCalls& calls, const TextEncoding& encoding,
                         std::string legacyFolder)
    : folder_(std::move(folder)), calls_(calls), encoding_(encoding), legacyFolder_(std::move(legacyFolder))
{
}

std::string RecordStore::path(std::string_view file) const { return join(folder_(), file); }

std::optional<std::string> RecordStore::readBytes(const std::string& path, bool& missing)
{
    Handle file = -1;
    const int opened = calls_.openToRead(path, file);
    missing = opened == ENOENT || opened == ENOTDIR;
    if (opened != 0)
        return std::nullopt;
    // A folder, a device, a FIFO: only a regular file holds a table.
    FileKind kind = FileKind::Other;
    if (calls_.kindOf(file, kind) != 0 || kind != FileKind::Regular) {
        calls_.close(file);
        return std::nullopt;
    }
    // Up to the end of the first line, and never past the longest line.
    std::string bytes;
    std::size_t got = 0;
    int error = 0;
    do {
        const std::size_t before = bytes.size();
        bytes.resize(std::min(kLongestLine, before + 4096));
        error = calls_.read(file, bytes.data() + before, bytes.size() - before, got);
        bytes.resize(before + got);
        if (bytes.find_first_of("\r\n", before) != std::string::npos)
            break;
    } while (error == 0 && got > 0 && bytes.size() < kLongestLine);
    calls_.close(file);
    if (error != 0)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> RecordStore::readItem(const std::string& folder, std::string_view file)
{
    bool missing = false;
    auto bytes = readBytes(join(folder, file), missing);
    if (!bytes && missing && !legacyFolder_.empty())
        bytes = readBytes(join(legacyFolder_, file), missing);
    if (!bytes)
        return std::nullopt;
    std::string text = encoding_.decode(*bytes);
    // A first line cut at the longest line ends on a whole character.
    if (text.find_first_of("\r\n") == std::string::npos && (text.size() > kLongestLine || bytes->size() == kLongestLine))
        text.resize(characterBoundary(text, kLongestLine));
    return text;
}

std::int16_t RecordStore::readLevel()
{
    const std::string folder = folder_();
    const Lock lock(calls_, folder);
    if (lock.error() == 0)
        recover(folder);
    const auto level = readItem(folder, kLevelFile);
    return level ? parseNumberItem(*level).value_or(kFreshLevel) : kFreshLevel;
}

RecordStore::Pair RecordStore::readPair()
{
    const std::string folder = folder_();
    const Lock lock(calls_, folder);
    if (lock.error() == 0)
        recover(folder);
    const auto level = readItem(folder, kLevelFile);
    const auto name = readItem(folder, kNameFile);
    return {level ? parseNumberItem(*level).value_or(kFreshLevel) : kFreshLevel,
            name ? parseTextItem(*name) : std::string{}};
}

// An interrupted store left its marker: the files it names go back to what they held before it began.
void RecordStore::recover(const std::string& folder)
{
    const std::string marker = join(folder, kMarker);
    FileStatus folderStatus, markerStatus;
    if (calls_.status(marker, markerStatus) != 0 || markerStatus.kind == FileKind::Missing)
        return;
    if (calls_.status(folder, folderStatus) != 0 || !folderStatus.ours || !markerStatus.ours ||
        markerStatus.kind != FileKind::Regular)
        return;
    bool missing = false;
    const auto lines = readBytes(marker, missing);
    if (!lines)
        return;
    // Each line: 1 or 0 (the file existed before the store) and the file's path.
    std::size_t at = 0;
    while (at < lines->size()) {
        const std::size_t end = std::min(lines->find('\n', at), lines->size());
        const std::string_view line = std::string_view(*lines).substr(at, end - at);
        at = end + 1;
        if (line.size() < 3 || end == lines->size())
            break;  // a line the store did not finish: nothing was replaced yet
        const Target target{std::string(line.substr(2)), line[0] == '1'};
        FileStatus backup;
        if (!target.existed)
            calls_.remove(target.path);
        else if (calls_.status(target.backup(), backup) == 0 && backup.kind == FileKind::Regular)
            calls_.rename(target.backup(), target.path);
        calls_.remove(target.fresh());
    }
    calls_.remove(marker);
}

std::optional<StoreFailure> RecordStore::store(std::string_view level, std::string_view name)
{
    const std::string folder = folder_();
    const std::string levelPath = join(folder, kLevelFile);
    if (const int made = calls_.makeFolder(folder); made != 0)
        return StoreFailure{levelPath, "Не удалось создать папку " + folder + ". " + failureReason(made)};
    FileStatus status;
    if (const int error = calls_.status(folder, status); error != 0)
        return StoreFailure{levelPath, failureReason(error)};
    if (status.kind != FileKind::Folder)
        return StoreFailure{levelPath, failureReason(ENOTDIR)};
    if (!status.ours)
        return StoreFailure{levelPath, failureReason(kForeign)};
    const Lock lock(calls_, folder);
    if (lock.error() != 0)
        return StoreFailure{levelPath, failureReason(lock.error())};
    recover(folder);
    return commit(folder, level, name);
}

std::optional<StoreFailure> RecordStore::commit(const std::string& folder, std::string_view level,
                                                std::string_view name)
{
    const std::string_view files[] = {kLevelFile, kNameFile};
    const std::string contents[] = {encoding_.encode(std::string(level) + "\r\n"),
                                    encoding_.encode(std::string(name) + "\r\n")};
    Target targets[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = join(folder, files[i]);
        FileStatus status;
        int refused = calls_.status(path, status);
        if (refused == 0 && status.kind == FileKind::Folder)
            refused = EISDIR;
        else if (refused == 0 && status.kind != FileKind::Missing && (status.kind == FileKind::Other || !status.ours))
            refused = kForeign;
        targets[i] = {path, status.kind == FileKind::Regular};
        if (refused == 0 && status.link && status.kind == FileKind::Regular)
            refused = calls_.resolve(path, targets[i].path);
        if (refused != 0)
            return StoreFailure{path, failureReason(refused)};
    }

    std::vector<std::string> leftovers;  // what to take away again when the store stops short
    auto fail = [&](const Target& at, int error) {
        for (const std::string& file : leftovers)
            calls_.remove(file);
        return StoreFailure{at.path, failureReason(error)};
    };
    auto writeWhole = [&](const std::string& path, std::string_view bytes) {
        Handle file = -1;
        int error = calls_.create(path, file);
        if (error != 0)
            return error;
        leftovers.push_back(path);
        error = calls_.write(file, bytes);
        if (error == 0)
            error = calls_.flush(file);
        const int closed = calls_.close(file);
        return error != 0 ? error : closed;
    };

    // Both new contents whole on the disk before either file is touched.
    for (int i = 0; i < 2; ++i)
        if (const int error = writeWhole(targets[i].fresh(), contents[i]); error != 0)
            return fail(targets[i], error);
    for (const Target& target : targets) {
        if (!target.existed)
            continue;
        calls_.remove(target.backup());
        if (const int error = calls_.hardLink(target.path, target.backup()); error != 0)
            return fail(target, error);
        leftovers.push_back(target.backup());
    }
    std::string lines;
    for (const Target& target : targets)
        lines += (target.existed ? "1 " : "0 ") + target.path + "\n";
    const std::string marker = join(folder, kMarker);
    if (const int error = writeWhole(marker, lines); error != 0)
        return fail(targets[0], error);

    // From here until the marker goes, an interruption is undone by the next access.
    int error = calls_.rename(targets[0].fresh(), targets[0].path);
    const Target* at = &targets[0];
    if (error == 0) {
        error = calls_.rename(targets[1].fresh(), targets[1].path);
        at = &targets[1];
    }
    if (error == 0)
        error = calls_.remove(marker);
    if (error != 0) {
        recover(folder);
        return fail(*at, error);
    }
    for (const Target& target : targets)
        if (target.existed)
            calls_.remove(target.backup());
    return std::nullopt;
}

}  // namespace trempal

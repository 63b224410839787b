#pragma once
// Whole-file access for the documents the program keeps (profiles, their index). The
// portable code touches files only through this interface; each build links one
// implementation (std::filesystem/POSIX natively, the wide Win32 calls on Windows), and
// the errors it reports are the system's own text, ready to be shown to the user.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The outcome of a file operation.
struct TFileResult {
  bool Ok = true;
  std::u16string Error;  // when !Ok: the system's text for the failure, never empty

  static TFileResult Success() { return {}; }
  static TFileResult Failure(std::u16string Error) { return {false, std::move(Error)}; }
};

// The bytes of a whole file, or why they could not be read.
struct TFileContents {
  bool Ok = true;
  std::string Bytes;
  std::u16string Error;  // when !Ok: the system's text for the failure, never empty
  // When !Ok: the file is there but held by another program or closed to us (a sharing
  // violation, access denied), not damaged; it may well read later.
  bool Locked = false;
};

// What is at a path. "Not there" and "cannot be looked at" are different answers: a data
// folder on a network path that is down, or closed to us, holds files all the same, and
// must not be written over as if it were empty.
struct TPathStatus {
  enum TKind { Missing, File, Folder, Unreachable };
  TKind Kind = Missing;
  std::u16string Error;  // Unreachable: the system's text, never empty
};

// The names of the regular files in a folder, or why it could not be listed.
struct TFolderListing {
  bool Ok = true;
  std::vector<std::filesystem::path> Names;  // without the folder, in no particular order
  std::u16string Error;                      // when !Ok: the system's text
};

// No document of this program comes near this size; a larger file (a damaged or sparse
// one) is refused before anything is allocated for it.
inline constexpr std::uint64_t MaxDocumentBytes = 256u << 20;
inline constexpr std::u16string_view TooLargeText =
    u"The file is larger than 256 MB: it is not a document of this program.";

class TFileSystem {
public:
  virtual ~TFileSystem() = default;

  virtual TPathStatus Status(const std::filesystem::path& Path) = 0;
  // True when a regular file (not a folder) exists at Path.
  bool FileExists(const std::filesystem::path& Path) { return Status(Path).Kind == TPathStatus::File; }
  // At most MaxDocumentBytes; a larger file fails with TooLargeText.
  virtual TFileContents ReadWholeFile(const std::filesystem::path& Path) = 0;
  // Replaces the file at Path so that a crash, a full disk or any other failure leaves
  // either the old file or the new one, never a truncated one: the bytes go to a new
  // temporary file in Path's folder (named Path + "." + process id + "-" + number +
  // ".tmp"), are flushed to the disk, and only then is that file moved over Path. On
  // failure Path is untouched and the temporary file is removed.
  virtual TFileResult WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes) = 0;
  // Creates the folder and any missing parents; a folder that exists already is success.
  virtual TFileResult MakeDirectories(const std::filesystem::path& Path) = 0;
  // Renames a file within its folder. Never replaces: fails when To exists.
  virtual TFileResult RenameFile(const std::filesystem::path& From, const std::filesystem::path& To) = 0;
  // Removes a file; one that is not there is success.
  virtual TFileResult RemoveFile(const std::filesystem::path& Path) = 0;
  virtual TFolderListing ListFiles(const std::filesystem::path& Folder) = 0;
};

// The file system of the build (the one implementation linked in).
std::unique_ptr<TFileSystem> CreateFileSystem();

// Text crossing the system edge: files and system messages are UTF-8 (natively), the
// program's text is UTF-16. Malformed input never fails: an invalid UTF-8 sequence or an
// unpaired surrogate becomes U+FFFD, so a damaged file still reads as far as it can.
inline std::u16string Utf8ToUtf16(std::string_view Text) {
  // Never more units than bytes: written in place, then cut to size.
  std::u16string result(Text.size(), u'\0');
  char16_t* out = result.data();
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(Text[i]); };
  std::size_t i = 0;
  while (i < Text.size()) {
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    uint32_t code = 0;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead < 0xE0) {
      code = lead & 0x1Fu;
      length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      code = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      code = lead & 0x07u;
      length = 4;
    }
    bool valid = length != 0 && i + length <= Text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= Smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      *out++ = u'\uFFFD';
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(code);
    }
    i += length;
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

inline std::string Utf16ToUtf8(std::u16string_view Text) {
  // At most three bytes a unit (a pair of two gives four): written in place, then cut.
  std::string result(3 * Text.size(), '\0');
  char* out = result.data();
  const auto put = [&out](uint32_t value) { *out++ = static_cast<char>(value); };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    uint32_t code = Text[i];
    if (code < 0x80) {
      put(code);
      continue;
    }
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (Text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x800) {
      put(0xC0 | (code >> 6));
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

// End-to-end tests of what the executable carries: manifest, icon, form definition, PE header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "RunningProgram.h"

namespace {

using e2e::PathFromEnvironment;

// Inspects the built executable without starting it, comparing what it carries with expectations
// written here or handed over in environment variables. The resource tests share a fixture that
// maps the file as data and looks resources up by type, name and Japanese language; manifest bytes
// then go through a small XML reader into a flat list of elements, compared in document order. The
// version test reads the file by path through the version API, and the header tests parse the raw
// bytes with PortableExecutable. The environment has to name the files and settings before the
// tests run.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 1041

// A setting of the build, passed in the environment.
std::wstring BuildSetting(const wchar_t* Name) {
  // Zero-filled, so a variable that is not set comes back as an empty string, which the tests
  // check for.
  wchar_t value[512] = {};
  GetEnvironmentVariableW(Name, value, 512);
  return value;
}

// The version the build gave the program, in the four numbers Windows shows.
std::string BuildVersion() {
  const std::wstring version = BuildSetting(L"STOPWATCH_VERSION");
  // Narrows each wide character to one char, which keeps the value intact because a version holds
  // only ASCII digits and dots.
  return {version.begin(), version.end()};
}

std::string ReadFile(const std::wstring& Path) {
  // Binary mode keeps CR LF pairs and any 0x1A byte as they are, so sizes and offsets match the
  // file on disk. A file that cannot be opened gives an empty string, not an exception.
  std::ifstream file(Path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The executable loaded as data: its resources can be read, none of its code runs.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(PathFromEnvironment(L"STOPWATCH_EXE").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use module_
    // without checking it.
    ASSERT_NE(module_, nullptr) << "STOPWATCH_EXE cannot be loaded, error " << GetLastError();
  }
  void TearDown() override {
    // TearDown runs even after SetUp has failed, hence the null check. Views returned by Find
    // point into the module and must not be used after this.
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // The bytes of a resource in the given language, empty where there is none.
  std::string_view Find(LPCWSTR Type, LPCWSTR Name, WORD Language) const {
    // Asks for exactly this language, so a resource stored under another one counts as missing
    // instead of being picked as a substitute.
    HRSRC found = FindResourceExW(module_, Type, Name, Language);
    if (found == nullptr) return {};
    const void* data = LockResource(LoadResource(module_, found));
    // The view refers to the mapped module and copies nothing. The size has to come from
    // SizeofResource, since resource data carries no terminator to rely on.
    return {static_cast<const char*>(data), SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};

// An element of an XML document: its path from the root, its attributes and the text right
// after its start tag, blanks trimmed.
struct Element {
  std::string path;
  std::map<std::string, std::string> attributes;
  std::string text = {};
};

// Reads the start tags of a plain XML document (no CDATA, no entities in names), with the
// declaration's attributes under the path "?xml".
std::vector<Element> ReadElements(std::string_view Xml) {
  std::vector<Element> elements;
  // Names of the elements entered but not yet closed, outermost first. Start tags push, end tags
  // pop, and the path of a new element is built from it.
  std::vector<std::string> open;
  size_t at = 0;
  while ((at = Xml.find('<', at)) != std::string_view::npos) {
    const size_t end = Xml.find('>', at);
    // A tag cut off at the end of the input ends the reading; the elements found so far are still
    // returned.
    if (end == std::string_view::npos) break;
    std::string_view tag = Xml.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag.starts_with("!--")) {
      // A comment may itself contain '>', so the tag cut out above can be too short. The search
      // for the real end restarts just behind the comment's '<', as at - 1 - tag.size() leads back
      // there, and + 3 steps over the "-->".
      at = Xml.find("-->", at - 1 - tag.size()) + 3;
      continue;
    }
    if (tag.starts_with("/")) {
      // The name in the end tag is not compared with the one popped, so the document is expected
      // to be well nested. A surplus end tag is ignored.
      if (!open.empty()) open.pop_back();
      continue;
    }
    const bool declaration = tag.starts_with("?");
    // The declaration counts as empty because no end tag follows it; left open, it would become
    // the parent of every element after it.
    const bool empty = declaration || tag.ends_with("/");
    // Drops the question mark at both ends: ?xml version="1.0"? becomes xml version="1.0".
    if (declaration) tag = tag.substr(1, tag.size() - 2);
    if (tag.ends_with("/")) tag.remove_suffix(1);
    // Without a blank in the tag find_first_of gives npos, the largest size_t, and min turns that
    // into the tag's length: the whole tag is the name.
    const size_t name_end = std::min(tag.find_first_of(" \t\r\n"), tag.size());
    Element element;
    const std::string name(tag.substr(0, name_end));
    // With assembly and dependency open, a dependentAssembly tag gets the path
    // assembly/dependency/dependentAssembly.
    for (const std::string& parent : open) element.path += parent + "/";
    element.path += declaration ? "?" + name : name;
    std::string_view rest = tag.substr(name_end);
    // Takes one key="value" pair per round, then shortens rest to what follows the closing quote.
    // It ends when no equals sign is left, so an '=' inside a value is not mistaken for a new
    // pair.
    for (size_t equals; (equals = rest.find('=')) != std::string_view::npos;) {
      std::string_view key = rest.substr(0, equals);
      // Blanks, including line breaks between attributes, are cut in front of the key only; one
      // between key and '=' would stay part of the key.
      key.remove_prefix(std::min(key.find_first_not_of(" \t\r\n"), key.size()));
      const size_t open_quote = rest.find('"', equals);
      // If no opening quote was found, npos + 1 wraps to 0 and this search still runs harmlessly;
      // the next line then ends the loop. Only double quotes are understood.
      const size_t close_quote = rest.find('"', open_quote + 1);
      if (open_quote == std::string_view::npos || close_quote == std::string_view::npos) break;
      element.attributes[std::string(key)] =
          std::string(rest.substr(open_quote + 1, close_quote - open_quote - 1));
      rest = rest.substr(close_quote + 1);
    }
    // Only an element with content stays open. One that closes itself has no end tag to pop it,
    // and its text stays empty.
    if (!empty) {
      // The text ends at the next '<', so what follows a child element is not collected. If there
      // is no further '<', substr cuts the oversized count down to the rest of the document.
      std::string_view text = Xml.substr(at, Xml.find('<', at) - at);
      text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
      // find_last_not_of + 1 is the length to keep: "true/pm" with a line break and two blanks
      // behind it has 10 characters, 7 are kept and 3 removed. For text that was all blanks npos +
      // 1 wraps to 0 and nothing more is removed.
      text.remove_suffix(text.size() - std::min(text.find_last_not_of(" \t\r\n") + 1, text.size()));
      element.text = text;
      open.push_back(name);
    }
    // Added at its start tag, so a parent comes before its children and siblings keep the
    // document's order, which the tests compare by index.
    elements.push_back(element);
  }
  return elements;
}

// The elements of the manifest outside the given sections, in their order.
std::vector<Element> ElementsOutside(std::string_view Xml,
                                     const std::vector<std::string>& Sections) {
  std::vector<Element> elements = ReadElements(Xml);
  std::erase_if(elements, [&Sections](const Element& element) {
    return std::any_of(Sections.begin(), Sections.end(), [&element](const std::string& section) {
      // The slash keeps the match to whole names: for assembly/application, a path such as
      // assembly/applicationData would not count as inside.
      return element.path == section || element.path.starts_with(section + "/");
    });
  });
  return elements;
}

// The elements of the manifest inside the given section, the section itself first.
std::vector<Element> ElementsInside(std::string_view Xml, const std::string& Section) {
  std::vector<Element> elements = ReadElements(Xml);
  std::erase_if(elements, [&Section](const Element& element) {
    // Repeated elements with the same path are all kept, so several supportedOS entries can be
    // checked one by one.
    return element.path != Section && !element.path.starts_with(Section + "/");
  });
  return elements;
}

// Compares the complete list, so an element added to the manifest outside the two excluded
// sections fails the test as much as a missing one.
TEST_F(Resources, ManifestAsksForCommonControlsSixAndNoElevation) {
  const std::string_view manifest = Find(RT_MANIFEST, MAKEINTRESOURCEW(1), kJapanese);
  ASSERT_FALSE(manifest.empty()) << "no manifest with id 1 in language 1041";
  // The supported versions of Windows and the DPI settings are checked apart.
  const std::vector<Element> elements =
      ElementsOutside(manifest, {"assembly/compatibility", "assembly/application"});
  using Attributes = std::map<std::string, std::string>;
  // The order is that of the manifest. The checks below rely on the program's own identity
  // standing at index 2.
  const std::vector<Element> expected = {
      {"?xml", {{"version", "1.0"}, {"encoding", "UTF-8"}, {"standalone", "yes"}}},
      {"assembly", {{"xmlns", "urn:schemas-microsoft-com:asm.v1"}, {"manifestVersion", "1.0"}}},
      {"assembly/assemblyIdentity", {}},  // the program's own: checked below
      {"assembly/dependency", {}},
      {"assembly/dependency/dependentAssembly", {}},
      {"assembly/dependency/dependentAssembly/assemblyIdentity",
       {{"type", "win32"},
        {"name", "Microsoft.Windows.Common-Controls"},
        {"version", "6.0.0.0"},
        {"publicKeyToken", "6595b64144ccf1df"},
        {"language", "*"},
        {"processorArchitecture", "*"}}},
      {"assembly/trustInfo", {{"xmlns", "urn:schemas-microsoft-com:asm.v3"}}},
      {"assembly/trustInfo/security", {}},
      {"assembly/trustInfo/security/requestedPrivileges", {}},
      {"assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel",
       {{"level", "asInvoker"}, {"uiAccess", "false"}}},
  };
  // Fatal, because the loop and the look at elements[2] index both lists by the same positions.
  ASSERT_EQ(elements.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(elements[i].path, expected[i].path);
    if (i != 2) {
      EXPECT_EQ(elements[i].attributes, expected[i].attributes) << expected[i].path;
    }
  }
  const Attributes& own = elements[2].attributes;
  // Together with the four attributes looked up below, this count rules out any further one, such
  // as a language or a public key token.
  EXPECT_EQ(own.size(), 4u);
  // The count comes first because at throws for a missing key; an absent attribute thus reads as
  // "" and fails the comparison.
  EXPECT_EQ(own.count("type") ? own.at("type") : "", "win32");
  EXPECT_EQ(own.count("processorArchitecture") ? own.at("processorArchitecture") : "", "*");
  EXPECT_FALSE(own.count("name") ? own.at("name").empty() : true);
  // An empty build version would equal the "" that stands for a missing attribute, and the next
  // check would pass without a version in the manifest.
  ASSERT_FALSE(BuildVersion().empty()) << "STOPWATCH_VERSION is not set";
  EXPECT_EQ(own.count("version") ? own.at("version") : "", BuildVersion());
}

// Per-monitor awareness, version 2 and then the first, for Windows 10; the older setting for
// Windows 8.1 (per monitor) and 7 (the system's DPI).
TEST_F(Resources, ManifestDeclaresPerMonitorDpiAwareness) {
  // A missing manifest yields an empty list, which the size check below reports. The elements own
  // copies of their strings.
  const std::vector<Element> part =
      ElementsInside(Find(RT_MANIFEST, MAKEINTRESOURCEW(1), kJapanese), "assembly/application");
  const std::vector<Element> expected = {
      {"assembly/application", {{"xmlns", "urn:schemas-microsoft-com:asm.v3"}}, ""},
      {"assembly/application/windowsSettings", {}, ""},
      {"assembly/application/windowsSettings/dpiAware",
       {{"xmlns", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}},
       "true/pm"},
      {"assembly/application/windowsSettings/dpiAwareness",
       {{"xmlns", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}},
       "PerMonitorV2,PerMonitor"},
  };
  ASSERT_EQ(part.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(part[i].path, expected[i].path);
    EXPECT_EQ(part[i].attributes, expected[i].attributes) << expected[i].path;
    // The text is compared literally, so the order of the values in dpiAwareness counts too:
    // Windows takes the first one it knows.
    EXPECT_EQ(part[i].text, expected[i].text) << expected[i].path;
  }
}

// Without its supportedOS entries Windows runs a program as one made for Vista.
TEST_F(Resources, ManifestListsWindows7To11AsSupported) {
  const std::string_view manifest = Find(RT_MANIFEST, MAKEINTRESOURCEW(1), kJapanese);
  ASSERT_FALSE(manifest.empty()) << "no manifest with id 1 in language 1041";
  const std::vector<Element> compatibility = ElementsInside(manifest, "assembly/compatibility");

  // All four entries share this path, so only their position and their Id tell them apart, and a
  // changed order fails the test.
  const std::string supported = "assembly/compatibility/application/supportedOS";
  const std::vector<Element> expected = {
      {"assembly/compatibility", {{"xmlns", "urn:schemas-microsoft-com:compatibility.v1"}}},
      {"assembly/compatibility/application", {}},
      {supported, {{"Id", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"}}},  // 7
      {supported, {{"Id", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"}}},  // 8
      {supported, {{"Id", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"}}},  // 8.1
      {supported, {{"Id", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}}},  // 10 and 11
  };
  ASSERT_EQ(compatibility.size(), expected.size()) << "no <compatibility> section as expected";
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(compatibility[i].path, expected[i].path);
    EXPECT_EQ(compatibility[i].attributes, expected[i].attributes) << expected[i].path;
  }
}

// What Explorer's properties and Task Manager show: read the way they read it.
TEST_F(Resources, VersionInformationNamesTheProgramWithTheBuildsVersion) {
  const std::string version = BuildVersion();
  // The version is compared with several fields below, so a build that passed none is reported
  // once, here.
  ASSERT_FALSE(version.empty()) << "STOPWATCH_VERSION is not set";
  EXPECT_FALSE(Find(RT_VERSION, MAKEINTRESOURCEW(1), kJapanese).empty())
      << "no version resource with id 1 in language 1041";

  const std::wstring path = PathFromEnvironment(L"STOPWATCH_EXE");
  // The size is 0 when the file has no version information, which leaves the vector empty for the
  // next check.
  std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  ASSERT_FALSE(info.empty()) << "no version information, error " << GetLastError();
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  // The pointers returned lead into info, which therefore must outlive them and stay unchanged.
  // Size receives bytes for the root block and the translation, but characters for the strings.
  const auto query = [&info](const std::wstring& Path, UINT* Size) -> const void* {
    void* value = nullptr;
    return VerQueryValueW(info.data(), Path.c_str(), &value, Size) ? value : nullptr;
  };

  UINT size = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", &size));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  const auto numbers = [](DWORD High, DWORD Low) {
    return std::to_string(HIWORD(High)) + "." + std::to_string(LOWORD(High)) + "." +
           std::to_string(HIWORD(Low)) + "." + std::to_string(LOWORD(Low));
  };
  EXPECT_EQ(numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS), version);
  EXPECT_EQ(numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS), version);

  const auto* translation = static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation", &size));
  ASSERT_NE(translation, nullptr);
  // One translation is a pair of words, language then code page, so both reads below need at least
  // 4 bytes.
  ASSERT_GE(size, 2 * sizeof(WORD));
  EXPECT_EQ(translation[0], kJapanese);
  EXPECT_EQ(translation[1], 1200);  // UTF-16

  const std::wstring wide_version(version.begin(), version.end());
  // The order matters: the two checks after the table address CompanyName as entry 4 and
  // LegalCopyright as entry 5.
  const struct {
    const wchar_t* name;
    std::wstring value;
  } strings[] = {
      {L"FileDescription", L"簡易ストップウォッチ"},
      {L"ProductName", L"簡易ストップウォッチ"},
      {L"FileVersion", wide_version},
      {L"ProductVersion", wide_version},
      {L"CompanyName", BuildSetting(L"STOPWATCH_PUBLISHER")},
      {L"LegalCopyright", BuildSetting(L"STOPWATCH_COPYRIGHT")},
      {L"OriginalFilename", L"SimpleStopwatch.exe"},
  };
  ASSERT_FALSE(strings[4].value.empty()) << "STOPWATCH_PUBLISHER is not set";
  ASSERT_FALSE(strings[5].value.empty()) << "STOPWATCH_COPYRIGHT is not set";
  for (const auto& string : strings) {
    // The block's name is the translation in hexadecimal, language before code page: 1041 is
    // 0x0411 and 1200 is 0x04B0, hence 041104B0.
    const auto* text = static_cast<const wchar_t*>(
        query(std::wstring(L"\\StringFileInfo\\041104B0\\") + string.name, &size));
    // The name is a wide string, which a narrow message stream would not print as text;
    // PrintToString makes it readable.
    ASSERT_NE(text, nullptr) << "no " << testing::PrintToString(std::wstring(string.name));
    EXPECT_EQ(std::wstring(text), string.value);
  }
}

#pragma pack(push, 2)
// One entry of the group's directory as it lies in the resource. With 2-byte packing it takes 4 +
// 4 + 4 + 2 = 14 bytes; default alignment would pad it to 16 and shift every entry after the
// first.
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(Resources, MainIconHasFiveImagesOf32BitsLargestFirst) {
  const std::string_view group = Find(RT_GROUP_ICON, L"MAINICON", kJapanese);
  ASSERT_GE(group.size(), 6u) << "no icon group MAINICON in language 1041";
  WORD header[3];
  // Three words: a reserved one, the type and the number of images. They are copied out, so the
  // position of the data in memory does not matter.
  std::memcpy(header, group.data(), sizeof(header));
  EXPECT_EQ(header[1], 1);  // icons, not cursors
  ASSERT_EQ(header[2], 5);
  // Exactly the header and five entries, 6 + 5 * 14 = 76 bytes, which keeps every copy in the loop
  // inside the group.
  ASSERT_EQ(group.size(), 6 + 5 * sizeof(IconGroupEntry));

  const int sizes[] = {256, 48, 32, 24, 16};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(sizes[i]);
    IconGroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + static_cast<size_t>(i) * sizeof(entry), sizeof(entry));
    // A byte holds at most 255, so the format stores a side of 256 as 0.
    EXPECT_EQ(entry.width == 0 ? 256 : entry.width, sizes[i]);
    EXPECT_EQ(entry.height == 0 ? 256 : entry.height, sizes[i]);
    EXPECT_EQ(entry.bits, 32);
    // The group only describes its images. The bits are a separate RT_ICON resource, found through
    // the entry's id, and its size must agree with the one the entry gives.
    const std::string_view image = Find(RT_ICON, MAKEINTRESOURCEW(entry.id), kJapanese);
    ASSERT_EQ(image.size(), entry.bytes);
    if (i == 0) {
      // PNG: its signature, then the IHDR chunk with width, height, 8 bits and RGBA.
      ASSERT_GE(image.size(), 26u);
      EXPECT_EQ(image.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
      // Through unsigned char, because a plain char can be negative and would spread its sign bits
      // over the shifted sum.
      const auto byte = [&image](size_t at) { return static_cast<unsigned char>(image[at]); };
      // PNG numbers are big-endian. The width follows the 8-byte signature and the chunk's length
      // and type, 4 bytes each, so it starts at 16; the bytes 0, 0, 1, 0 make 256.
      EXPECT_EQ(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), 256);
      EXPECT_EQ(byte(24), 8);
      EXPECT_EQ(byte(25), 6);
    } else {
      // The smaller images are bitmaps that begin directly with this header, without the file
      // header a .bmp has.
      BITMAPINFOHEADER bitmap;
      ASSERT_GE(image.size(), sizeof(bitmap));
      std::memcpy(&bitmap, image.data(), sizeof(bitmap));
      EXPECT_EQ(bitmap.biWidth, sizes[i]);
      // For the 48-pixel image the header therefore says 96.
      EXPECT_EQ(bitmap.biHeight, 2 * sizes[i]);  // the colour image and its mask
      EXPECT_EQ(bitmap.biBitCount, 32);
    }
  }
}

TEST_F(Resources, FormDefinitionIsTheSourceFile) {
  const std::string source = ReadFile(PathFromEnvironment(L"STOPWATCH_FORM_FILE"));
  // Without this, an unreadable source and a missing resource would both be empty and compare as
  // equal.
  ASSERT_FALSE(source.empty());
  const std::string_view carried = Find(RT_RCDATA, L"TFORM1", kJapanese);
  // Byte for byte, so a change of line ends or encoding between the source and the resource also
  // fails.
  EXPECT_EQ(carried, source);
}

// The executable's PE header and imports, read from the file.
class PortableExecutable {
 public:
  explicit PortableExecutable(std::string Bytes) : bytes_(std::move(Bytes)) {}

  // Copies a T out of the file at any offset, aligned or not. A read that would pass the end gives
  // a T of zeros instead, which the callers use: a signature then does not match and the import
  // loop stops.
  template <class T>
  T At(size_t Offset) const {
    T value{};
    if (Offset + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + Offset, sizeof(T));
    return value;
  }

  // The DOS header at the start of the file says where the PE headers begin.
  size_t Headers() const { return At<DWORD>(offsetof(IMAGE_DOS_HEADER, e_lfanew)); }
  // Reads the 32-bit layout whatever the file is; the machine and the optional header's magic,
  // checked in the test, tell whether it applies.
  IMAGE_NT_HEADERS32 Nt() const { return At<IMAGE_NT_HEADERS32>(Headers()); }

  // The file offset of a relative virtual address, through the section table.
  size_t FileOffset(DWORD Rva) const {
    const IMAGE_NT_HEADERS32 nt = Nt();
    // The section table follows the optional header, whose size is taken from the file header
    // rather than from the structure.
    const size_t sections = Headers() + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      const auto section = At<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
      // An address 0x2010 in a section loaded at 0x2000 and stored at 0x600 lies at 0x610 in the
      // file. The range uses the stored size, so memory that exists only after loading has no
      // offset.
      if (Rva >= section.VirtualAddress && Rva < section.VirtualAddress + section.SizeOfRawData)
        return Rva - section.VirtualAddress + section.PointerToRawData;
    }
    // The file's size stands for "not in the file": At gives zeros for it, and ImportedDlls tests
    // names against it.
    return bytes_.size();
  }

  std::vector<std::string> ImportedDlls() const {
    std::vector<std::string> names;
    const DWORD imports =
        Nt().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    // The table carries no count; a descriptor without a name ends it. As At returns zeros past
    // the end, a truncated table and an executable without imports end the loop as well.
    for (size_t at = FileOffset(imports);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(at);
      if (descriptor.Name == 0) break;
      const size_t name = FileOffset(descriptor.Name);
      if (name >= bytes_.size()) break;
      // Reads up to the name's zero byte. A name running to the end of the file stops at the
      // string's own terminator.
      std::string dll(bytes_.c_str() + name);
      // DLL names are not case-sensitive and linkers spell them differently, so KERNEL32.dll has
      // to match the lower-case list. The cast is needed because tolower is undefined for negative
      // values.
      for (char& c : dll) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.push_back(dll);
    }
    return names;
  }

 private:
  std::string bytes_;
};

TEST(Executable, IsA32BitGuiProgramImportingOnlySystemDlls) {
  const PortableExecutable exe(ReadFile(PathFromEnvironment(L"STOPWATCH_EXE")));
  // Also catches a file that could not be read: its bytes are empty and the word comes back as 0.
  ASSERT_EQ(exe.At<WORD>(0), IMAGE_DOS_SIGNATURE);
  const IMAGE_NT_HEADERS32 nt = exe.Nt();
  ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
  EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_NE(nt.FileHeader.Characteristics & IMAGE_FILE_32BIT_MACHINE, 0);
  EXPECT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

  const std::vector<std::string> dlls = exe.ImportedDlls();
  const std::vector<std::string> system = {"kernel32.dll", "user32.dll",  "gdi32.dll",
                                           "comctl32.dll", "msvcrt.dll",  "advapi32.dll",
                                           "shell32.dll",  "uxtheme.dll", "ole32.dll"};
  // These two are required by name, so an import table that could not be read does not pass the
  // loop below as an empty list.
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end());
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "user32.dll"), dlls.end());
  for (const std::string& dll : dlls)
    EXPECT_NE(std::find(system.begin(), system.end(), dll), system.end())
        << dll << " is not a DLL that every Windows has";
}

// What a security review reads in the header: the loader's protections the program asks for,
// and the Windows version it was made for.
TEST(Executable, HeaderAsksForTheLoadersProtectionsAndWindows7) {
  // Kept beside the parser, which holds its own copy, for the text search at the end.
  const std::string bytes = ReadFile(PathFromEnvironment(L"STOPWATCH_EXE"));
  const PortableExecutable exe(bytes);
  const IMAGE_OPTIONAL_HEADER32 header = exe.Nt().OptionalHeader;
  const struct {
    WORD flag;
    const char* name;
  } flags[] = {
      {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE"},
      {IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT"},
      {IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, "TERMINAL_SERVER_AWARE"},
      // The program registers no structured exception handlers, and its C++ exceptions unwind
      // through tables, not SEH frames: the loader may refuse any.
      {IMAGE_DLLCHARACTERISTICS_NO_SEH, "NO_SEH"},
  };
  // The expectations are not fatal, so one run names all the missing flags.
  for (const auto& flag : flags)
    EXPECT_NE(header.DllCharacteristics & flag.flag, 0) << flag.name << " is not set";
  // Windows 7 is version 6.1. The comparison is exact, so a higher minimum fails as well as a
  // lower one.
  EXPECT_EQ(header.MajorSubsystemVersion, 6);
  EXPECT_EQ(header.MinorSubsystemVersion, 1);
  EXPECT_EQ(header.MajorOperatingSystemVersion, 6);
  EXPECT_EQ(header.MinorOperatingSystemVersion, 1);
  // The stack protector's failure routine, which only code with stack cookies calls, and which
  // is linked in, not imported.
  EXPECT_NE(bytes.find("stack smashing detected"), std::string::npos)
      << "no code of the program is compiled with stack cookies";
}

}  // namespace

// Fonts for the Qt back end: the named family, or one fontconfig stand-in for all the text.
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <vector>

#include "QtBackend.h"

namespace qt {
namespace {

// The language that goes with a Windows-style character set, for choosing a stand-in face.
const char* LanguageOf(TFontCharset Charset) {
  switch (Charset) {
    case csShiftJIS:
      return "ja";
    default:
      return nullptr;
  }
}

// Asks fontconfig for its best match for the family with the language. Without the language it
// would answer a Latin face and leave the Japanese glyphs to per-character fallback, so digits
// and katakana would come from different faces.
QString FontconfigMatch(const std::string& Family, const char* Language) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  if (Language != nullptr) {
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(Language));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  QString answer;
  FcChar8* matched_family = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch)
    answer = QString::fromUtf8(reinterpret_cast<const char*>(matched_family));
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return answer;
}

// Fontconfig weighs an exact family above the language, so this answers the named family where
// it is installed and the language's best face otherwise. Asking fontconfig rather than Qt's font
// database keeps the database from being filled before the window is on the screen.
QString FamilyFor(const TFont& Font) {
  QHash<QString, QString>& families = platform_state->Families;
  const QString wanted = QString::fromStdString(Font.Name);
  const QString key = wanted + QChar(u'\n') + QString::number(Font.Charset);
  auto found = families.constFind(key);
  if (found != families.constEnd()) return *found;
  AwaitFontconfig();
  QString family = FontconfigMatch(Font.Name, LanguageOf(Font.Charset));
  if (family.isEmpty()) family = wanted;
  families.insert(key, family);
  return family;
}

// The characters among these that no installed face has. Qt draws each character a face lacks
// with another face that has it, so a character is drawable where any face has it; asking
// each face in turn stops as soon as all are found, far cheaper than a fontconfig match.
std::vector<char32_t> InNoFace(std::vector<char32_t> Characters) {
  AwaitFontconfig();
  const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
  for (int i = 0; fonts != nullptr && i < fonts->nfont && !Characters.empty(); ++i) {
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
    std::erase_if(Characters, [has](char32_t C) { return FcCharSetHasChar(has, C) != FcFalse; });
  }
  return Characters;
}

}  // namespace

void ReportMissingGlyphs(const QString& Text) {
  if (platform_state->MissingGlyphsTold) return;
  QSet<char32_t>& drawable = platform_state->Drawable;
  std::vector<char32_t> unknown;
  for (const char32_t c : Text.toUcs4()) {
    if (!QChar::isSpace(c) && !drawable.contains(c)) unknown.push_back(c);
  }
  if (unknown.empty()) return;
  if (!InNoFace(unknown).empty()) {
    backend::ReportError(
        "no installed font can draw some of the window's characters; they show as boxes.");
    platform_state->MissingGlyphsTold = true;
    return;
  }
  for (const char32_t c : unknown) drawable.insert(c);
}

// A second configuration loaded alongside the one on its way would only cost more time.
void AwaitFontconfig() {
  if (platform_state->FontconfigLoader.joinable()) platform_state->FontconfigLoader.join();
}

// Fontconfig reads its configuration and its caches at its first use, several milliseconds
// that would otherwise be spent inside the first match, before the window maps.
void PreloadFonts() {
  try {
    platform_state->FontconfigLoader = std::jthread([] {
      // At the lowest priority (Linux gives each thread its own), so that the main thread and
      // the display server come first wherever they share a processor with it: on a busy
      // machine it would otherwise slow the very start-up it is there to speed up.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
      FcInit();
    });
  } catch (const std::system_error&) {
    // No thread to spare: fontconfig loads at the first match instead.
  }
}

QFont ToQFont(const TFont& Font) {
  QFont font(FamilyFor(Font));
  // A negative height is the character height in pixels; a positive one is the cell height,
  // of which the character takes about four fifths.
  font.setPixelSize(Font.Height < 0 ? -Font.Height : std::max(1, Font.Height * 4 / 5));
  font.setBold((Font.Style & fsBold) != 0);
  font.setItalic((Font.Style & fsItalic) != 0);
  font.setUnderline((Font.Style & fsUnderline) != 0);
  font.setStrikeOut((Font.Style & fsStrikeOut) != 0);
  return font;
}

}  // namespace qt

// Loading a read form definition into a form: its settings, its controls and their handlers.
#include "FormLoader.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "FormReader.h"

namespace formloader {
namespace {

using formreader::Definition;
using formreader::Object;
using formreader::Property;
using formreader::SameName;
using formreader::ValueKind;

template <class Range>
auto FindByName(const Range& Items, std::string_view Name) -> decltype(&*std::begin(Items)) {
  for (const auto& item : Items)
    if (SameName(item.Name, Name)) return &item;
  return nullptr;
}

struct NamedValue {
  std::string_view Name;
  unsigned Value;
};

constexpr NamedValue kBooleans[] = {{"False", 0}, {"True", 1}};
constexpr NamedValue kPositions[] = {{"poDesigned", poDesigned},
                                     {"poDefault", poDefault},
                                     {"poScreenCenter", poScreenCenter},
                                     {"poDesktopCenter", poDesktopCenter},
                                     {"poMainFormCenter", poMainFormCenter}};
constexpr NamedValue kFormStyles[] = {{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}};
constexpr NamedValue kAlignments[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
constexpr NamedValue kBevelCuts[] = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
// The soft and flat bevel kinds and the help box are refused: no back end draws them alike.
constexpr NamedValue kBevelKinds[] = {{"bkNone", bkNone}, {"bkTile", bkTile}};
constexpr NamedValue kBorderIcons[] = {
    {"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}};
constexpr NamedValue kFontStyles[] = {{"fsBold", fsBold},
                                      {"fsItalic", fsItalic},
                                      {"fsUnderline", fsUnderline},
                                      {"fsStrikeOut", fsStrikeOut}};
constexpr NamedValue kColors[] = {{"clBlack", clBlack},
                                  {"clWhite", clWhite},
                                  {"clWindowText", clWindowText},
                                  {"clBtnFace", clBtnFace},
                                  {"clBtnShadow", clBtnShadow},
                                  {"clBtnText", clBtnText},
                                  {"clBtnHighlight", clBtnHighlight}};
// The names definitions give them, as Windows does.
constexpr NamedValue kCharsets[] = {{"DEFAULT_CHARSET", csDefault},
                                    {"SHIFTJIS_CHARSET", csShiftJIS}};

template <class Range>
std::string ListNames(const Range& Items) {
  std::string list;
  for (const auto& item : Items) list += (list.empty() ? "" : ", ") + std::string(item.Name);
  return list;
}

std::string Quoted(std::string_view Text) { return "\"" + std::string(Text) + "\""; }

// What the definition is being loaded into, for messages and for the names it binds.
struct Context {
  TForm& Form;
  const TPublishedTable& Table;
  const std::string& Source;
};

// One property as read, with the conversions its setters need. A value of the wrong kind or out
// of range fails with a message naming the property and its line.
class Setting {
 public:
  Setting(const Property& Read, const Context& Where) : property_(Read), context_(Where) {}

  const std::string& Name() const { return property_.Name; }

  [[noreturn]] void Fail(const std::string& Problem) const {
    formreader::Fail(context_.Source, property_.Line, Problem);
  }
  [[noreturn]] void FailUnknown(const std::string& ClassName) const {
    Fail("unknown property " + Quoted(Name()) + " of " + ClassName);
  }

  int Integer(int Smallest = INT_MIN, int Largest = INT_MAX) const {
    if (Value().Kind != ValueKind::Integer) FailNeeds("an integer");
    const int value = Value().Integer;
    if (value < Smallest || value > Largest)
      Fail(Quoted(Name()) + " must be from " + std::to_string(Smallest) + " to " +
           std::to_string(Largest) + ", not " + std::to_string(value));
    return value;
  }

  const std::string& String() const {
    if (Value().Kind != ValueKind::String) FailNeeds("a string");
    return Value().Text;
  }

  bool Boolean() const { return OneOf(kBooleans, "True or False") != 0; }

  template <class TEnum, size_t N>
  TEnum Enumeration(const NamedValue (&Names)[N]) const {
    return static_cast<TEnum>(OneOf(Names, "one of " + ListNames(Names)));
  }

  template <size_t N>
  unsigned Set(const NamedValue (&Names)[N]) const {
    if (Value().Kind != ValueKind::Set) FailNeeds("a set of " + ListNames(Names));
    unsigned bits = 0;
    for (const std::string& element : Value().Elements) {
      const NamedValue* named = FindByName(Names, element);
      if (named == nullptr)
        Fail(Quoted(Name()) + " has no element " + Quoted(element) + "; it takes " +
             ListNames(Names));
      bits |= named->Value;
    }
    return bits;
  }

  TColor Color() const {
    if (Value().Kind == ValueKind::Integer) return static_cast<TColor>(Integer(0, 0xFFFFFF));
    return OneOf(kColors, "a colour (" + ListNames(kColors) + ") or an RGB value");
  }

  TFontCharset Charset() const {
    return static_cast<TFontCharset>(
        OneOf(kCharsets, "a character set (" + ListNames(kCharsets) + ")"));
  }

  // Any height but 0, which names no size: the back ends would each pick a different one.
  int FontHeight() const {
    const int value = Integer();
    if (value == 0) Fail(Quoted(Name()) + " must not be 0: a font needs a height");
    return value;
  }

  // For a setting that only one value of can be honoured: any other fails, saying why.
  void Require(bool Expected, const std::string& Why) const {
    if (Boolean() != Expected)
      Fail(Quoted(Name()) + " must be " + (Expected ? "True" : "False") + ": " + Why);
  }

  // The form's handler the value names, bound to the form.
  TNotifyEvent Handler() const {
    if (Value().Kind != ValueKind::Identifier) FailNeeds("the name of a handler");
    const TPublishedMethod* method = FindByName(context_.Table.Methods, Value().Text);
    if (method == nullptr)
      Fail("unknown handler " + Quoted(Value().Text) + ": " + context_.Table.ClassName +
           " has no such method");
    return method->Bind(context_.Form);
  }

 private:
  const Property& property_;
  const Context& context_;

  const formreader::PropertyValue& Value() const { return property_.Value; }

  [[noreturn]] void FailNeeds(const std::string& Expected) const {
    std::string found = "a set";
    if (Value().Kind == ValueKind::Integer) found = "an integer";
    if (Value().Kind == ValueKind::String) found = "a string";
    if (Value().Kind == ValueKind::Identifier) found = Quoted(Value().Text);
    Fail(Quoted(Name()) + " needs " + Expected + ", not " + found);
  }

  template <size_t N>
  unsigned OneOf(const NamedValue (&Names)[N], const std::string& Expected) const {
    const NamedValue* named = nullptr;
    if (Value().Kind == ValueKind::Identifier) named = FindByName(Names, Value().Text);
    if (named == nullptr) FailNeeds(Expected);
    return named->Value;
  }
};

// A property setter for objects of class T.
template <class T>
struct Rule {
  std::string_view Name;
  void (*Apply)(T& Target, const Setting& Value);
};

// Applies the setting through the rule of its name; false when the rules have none.
template <class T, size_t N>
bool ApplyRule(const Rule<T> (&Rules)[N], T& Target, const Setting& Value) {
  const Rule<T>* rule = FindByName(Rules, Value.Name());
  if (rule == nullptr) return false;
  rule->Apply(Target, Value);
  return true;
}

// A font setting changes the font the control shows: one that follows its parent's font starts
// from that font, then keeps its own.
template <class TEdit>
void ChangeFont(TControl& Control, TEdit Edit) {
  TFont font = Control.EffectiveFont();
  Edit(font);
  Control.SetFont(font);
}

// Properties of the form and of every control.
const Rule<TControl> kControlRules[] = {
    {"Left", [](TControl& C,
                const Setting& S) { C.SetBounds(S.Integer(), C.Top(), C.Width(), C.Height()); }},
    {"Top", [](TControl& C,
               const Setting& S) { C.SetBounds(C.Left(), S.Integer(), C.Width(), C.Height()); }},
    {"Width", [](TControl& C,
                 const Setting& S) { C.SetBounds(C.Left(), C.Top(), S.Integer(0), C.Height()); }},
    {"Height", [](TControl& C,
                  const Setting& S) { C.SetBounds(C.Left(), C.Top(), C.Width(), S.Integer(0)); }},
    {"Caption", [](TControl& C, const Setting& S) { C.SetCaption(S.String()); }},
    {"Color", [](TControl& C, const Setting& S) { C.SetColor(S.Color()); }},
    {"ParentFont", [](TControl& C, const Setting& S) { C.SetParentFont(S.Boolean()); }},
    {"Font.Charset",
     [](TControl& C, const Setting& S) {
       ChangeFont(C, [&](TFont& F) { F.Charset = S.Charset(); });
     }},
    {"Font.Color",
     [](TControl& C, const Setting& S) { ChangeFont(C, [&](TFont& F) { F.Color = S.Color(); }); }},
    {"Font.Height",
     [](TControl& C, const Setting& S) {
       ChangeFont(C, [&](TFont& F) { F.Height = S.FontHeight(); });
     }},
    {"Font.Name",
     [](TControl& C, const Setting& S) { ChangeFont(C, [&](TFont& F) { F.Name = S.String(); }); }},
    {"Font.Style",
     [](TControl& C, const Setting& S) {
       ChangeFont(C, [&](TFont& F) { F.Style = S.Set(kFontStyles); });
     }},
};

const Rule<TForm> kFormRules[] = {
    {"ClientWidth",
     [](TForm& F, const Setting& S) { F.SetClientSize(S.Integer(0), F.ClientHeight()); }},
    {"ClientHeight",
     [](TForm& F, const Setting& S) { F.SetClientSize(F.ClientWidth(), S.Integer(0)); }},
    {"BorderIcons", [](TForm& F, const Setting& S) { F.BorderIcons = S.Set(kBorderIcons); }},
    {"Position",
     [](TForm& F, const Setting& S) { F.Position = S.Enumeration<TPosition>(kPositions); }},
    {"FormStyle",
     [](TForm& F, const Setting& S) { F.SetFormStyle(S.Enumeration<TFormStyle>(kFormStyles)); }},
    // Settings that change nothing here, checked and dropped. The back ends lay a form out in
    // pixels as designed and give it no scroll bars, so a definition may not ask for either.
    {"Scaled",
     [](TForm&, const Setting& S) { S.Require(false, "forms are not rescaled for the screen"); }},
    {"HorzScrollBar.Visible",
     [](TForm&, const Setting& S) { S.Require(false, "forms have no scroll bars"); }},
    {"VertScrollBar.Visible",
     [](TForm&, const Setting& S) { S.Require(false, "forms have no scroll bars"); }},
    // Forms have no creation events, so both orders are the same.
    {"OldCreateOrder", [](TForm&, const Setting& S) { S.Boolean(); }},
    // The screen the form was designed on, which would matter only for rescaling.
    {"PixelsPerInch", [](TForm&, const Setting& S) { S.Integer(1); }},
    {"TextHeight", [](TForm&, const Setting& S) { S.Integer(1); }},
};

// Properties of the controls on a form.
const Rule<TControl> kChildRules[] = {
    {"TabOrder", [](TControl& C, const Setting& S) { C.SetTabOrder(S.Integer(-1, 32767)); }},
    {"ParentColor", [](TControl& C, const Setting& S) { C.SetParentColor(S.Boolean()); }},
};

const Rule<TButton> kButtonRules[] = {
    {"OnClick", [](TButton& B, const Setting& S) { B.OnClick = S.Handler(); }},
};

const Rule<TPanel> kPanelRules[] = {
    {"Alignment",
     [](TPanel& P, const Setting& S) { P.SetAlignment(S.Enumeration<TAlignment>(kAlignments)); }},
    {"BevelOuter",
     [](TPanel& P, const Setting& S) { P.SetBevelOuter(S.Enumeration<TBevelCut>(kBevelCuts)); }},
    {"BevelInner",
     [](TPanel& P, const Setting& S) { P.SetBevelInner(S.Enumeration<TBevelCut>(kBevelCuts)); }},
    {"BevelWidth", [](TPanel& P, const Setting& S) { P.SetBevelWidth(S.Integer(1)); }},
    {"BevelKind",
     [](TPanel& P, const Setting& S) { P.SetBevelKind(S.Enumeration<TBevelKind>(kBevelKinds)); }},
    // Checked and dropped: a panel always paints its own colour (see ParentColor).
    {"ParentBackground",
     [](TPanel&, const Setting& S) { S.Require(false, "a panel paints its own colour"); }},
};

bool ApplyToChild(TControl& Control, const Setting& Value) {
  return ApplyRule(kControlRules, Control, Value) || ApplyRule(kChildRules, Control, Value);
}

// The classes a definition may create controls of.
struct ControlClass {
  std::string_view Name;
  TControl* (*Create)(TForm& Owner);
  // False when the class has no such property. Only given controls its own Create made.
  bool (*Apply)(TControl& Control, const Setting& Value);
};

const ControlClass kControlClasses[] = {
    {"TButton", [](TForm& Owner) -> TControl* { return new TButton(&Owner); },
     [](TControl& C, const Setting& S) {
       return ApplyToChild(C, S) || ApplyRule(kButtonRules, static_cast<TButton&>(C), S);
     }},
    {"TPanel", [](TForm& Owner) -> TControl* { return new TPanel(&Owner); },
     [](TControl& C, const Setting& S) {
       return ApplyToChild(C, S) || ApplyRule(kPanelRules, static_cast<TPanel&>(C), S);
     }},
};

bool HasName(const std::vector<std::string>& Names, std::string_view Name) {
  return std::any_of(Names.begin(), Names.end(),
                     [&](const std::string& N) { return SameName(N, Name); });
}

void LoadControl(const Object& Read, const Context& Loading, std::vector<std::string>& Names) {
  const std::string& source = Loading.Source;
  const ControlClass* control_class = FindByName(kControlClasses, Read.ClassName);
  if (control_class == nullptr)
    formreader::Fail(source, Read.Line,
                     "unknown class " + Quoted(Read.ClassName) + "; a control is one of " +
                         ListNames(kControlClasses));
  const std::string class_name(control_class->Name);
  if (HasName(Names, Read.Name))
    formreader::Fail(source, Read.Line, "a control named " + Quoted(Read.Name) + " already exists");
  const TPublishedField* field = FindByName(Loading.Table.Fields, Read.Name);
  if (field == nullptr)
    formreader::Fail(source, Read.Line,
                     "unknown control " + Quoted(Read.Name) + ": " + Loading.Table.ClassName +
                         " has no field of that name");

  // Owned by the form from here on, so that the form destroys it even if loading fails.
  TControl* control = control_class->Create(Loading.Form);
  control->SetParent(&Loading.Form);
  control->Name = Read.Name;
  Names.push_back(Read.Name);
  if (!field->Assign(Loading.Form, control))
    formreader::Fail(source, Read.Line,
                     "wrong class for " + Quoted(Read.Name) + ": the field of " +
                         Loading.Table.ClassName + " does not take a " + class_name);
  for (const Property& property : Read.Properties) {
    const Setting setting(property, Loading);
    if (!control_class->Apply(*control, setting)) setting.FailUnknown(class_name);
  }
}

}  // namespace

void Load(TForm& Form, const TPublishedTable& Table, std::string_view Text,
          const std::string& Source) {
  const Definition definition = formreader::Read(Text, Source);
  const Object& root = definition.Form;
  if (!SameName(root.ClassName, Table.ClassName))
    formreader::Fail(
        Source, root.Line,
        "unknown class " + Quoted(root.ClassName) + ": this form is a " + Table.ClassName);
  Form.Name = root.Name;
  const Context context{Form, Table, Source};
  for (const Property& property : root.Properties) {
    const Setting setting(property, context);
    if (!ApplyRule(kControlRules, static_cast<TControl&>(Form), setting) &&
        !ApplyRule(kFormRules, Form, setting))
      setting.FailUnknown(Table.ClassName);
  }

  std::vector<std::string> names;
  for (const Object& control : definition.Controls) LoadControl(control, context, names);
  // The program uses its fields without checking them, so each must have been bound.
  for (const TPublishedField& field : Table.Fields)
    if (!HasName(names, field.Name))
      formreader::Fail(Source, definition.EndLine,
                       "the definition has no control " + Quoted(field.Name) + ", which " +
                           Table.ClassName + " needs");
}

}  // namespace formloader

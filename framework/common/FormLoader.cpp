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
auto FindByName(const Range& items, std::string_view name) -> decltype(&*std::begin(items)) {
  for (const auto& item : items)
    if (SameName(item.Name, name)) return &item;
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
std::string ListNames(const Range& items) {
  std::string list;
  for (const auto& item : items) list += (list.empty() ? "" : ", ") + std::string(item.Name);
  return list;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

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
  Setting(const Property& property, const Context& context)
      : property_(property), context_(context) {}

  const std::string& Name() const { return property_.Name; }

  [[noreturn]] void Fail(const std::string& problem) const {
    formreader::Fail(context_.Source, property_.Line, problem);
  }
  [[noreturn]] void FailUnknown(const std::string& class_name) const {
    Fail("unknown property " + Quoted(Name()) + " of " + class_name);
  }

  int Integer(int smallest = INT_MIN, int largest = INT_MAX) const {
    if (Value().Kind != ValueKind::Integer) FailNeeds("an integer");
    const int value = Value().Integer;
    if (value < smallest || value > largest)
      Fail(Quoted(Name()) + " must be from " + std::to_string(smallest) + " to " +
           std::to_string(largest) + ", not " + std::to_string(value));
    return value;
  }

  const std::string& String() const {
    if (Value().Kind != ValueKind::String) FailNeeds("a string");
    return Value().Text;
  }

  bool Boolean() const { return OneOf(kBooleans, "True or False") != 0; }

  template <class TEnum, size_t N>
  TEnum Enumeration(const NamedValue (&names)[N]) const {
    return static_cast<TEnum>(OneOf(names, "one of " + ListNames(names)));
  }

  template <size_t N>
  unsigned Set(const NamedValue (&names)[N]) const {
    if (Value().Kind != ValueKind::Set) FailNeeds("a set of " + ListNames(names));
    unsigned bits = 0;
    for (const std::string& element : Value().Elements) {
      const NamedValue* named = FindByName(names, element);
      if (named == nullptr)
        Fail(Quoted(Name()) + " has no element " + Quoted(element) + "; it takes " +
             ListNames(names));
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
  void Require(bool expected, const std::string& why) const {
    if (Boolean() != expected)
      Fail(Quoted(Name()) + " must be " + (expected ? "True" : "False") + ": " + why);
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

  [[noreturn]] void FailNeeds(const std::string& expected) const {
    std::string found = "a set";
    if (Value().Kind == ValueKind::Integer) found = "an integer";
    if (Value().Kind == ValueKind::String) found = "a string";
    if (Value().Kind == ValueKind::Identifier) found = Quoted(Value().Text);
    Fail(Quoted(Name()) + " needs " + expected + ", not " + found);
  }

  template <size_t N>
  unsigned OneOf(const NamedValue (&names)[N], const std::string& expected) const {
    const NamedValue* named = nullptr;
    if (Value().Kind == ValueKind::Identifier) named = FindByName(names, Value().Text);
    if (named == nullptr) FailNeeds(expected);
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
bool ApplyRule(const Rule<T> (&rules)[N], T& target, const Setting& setting) {
  const Rule<T>* rule = FindByName(rules, setting.Name());
  if (rule == nullptr) return false;
  rule->Apply(target, setting);
  return true;
}

// A font setting changes the font the control shows: one that follows its parent's font starts
// from that font, then keeps its own.
template <class Edit>
void ChangeFont(TControl& control, Edit edit) {
  TFont font = control.EffectiveFont();
  edit(font);
  control.SetFont(font);
}

// Properties of the form and of every control.
const Rule<TControl> kControlRules[] = {
    {"Left", [](TControl& c,
                const Setting& s) { c.SetBounds(s.Integer(), c.Top(), c.Width(), c.Height()); }},
    {"Top", [](TControl& c,
               const Setting& s) { c.SetBounds(c.Left(), s.Integer(), c.Width(), c.Height()); }},
    {"Width", [](TControl& c,
                 const Setting& s) { c.SetBounds(c.Left(), c.Top(), s.Integer(0), c.Height()); }},
    {"Height", [](TControl& c,
                  const Setting& s) { c.SetBounds(c.Left(), c.Top(), c.Width(), s.Integer(0)); }},
    {"Caption", [](TControl& c, const Setting& s) { c.SetCaption(s.String()); }},
    {"Color", [](TControl& c, const Setting& s) { c.SetColor(s.Color()); }},
    {"ParentFont", [](TControl& c, const Setting& s) { c.SetParentFont(s.Boolean()); }},
    {"Font.Charset",
     [](TControl& c, const Setting& s) {
       ChangeFont(c, [&](TFont& f) { f.Charset = s.Charset(); });
     }},
    {"Font.Color",
     [](TControl& c, const Setting& s) { ChangeFont(c, [&](TFont& f) { f.Color = s.Color(); }); }},
    {"Font.Height",
     [](TControl& c, const Setting& s) {
       ChangeFont(c, [&](TFont& f) { f.Height = s.FontHeight(); });
     }},
    {"Font.Name",
     [](TControl& c, const Setting& s) { ChangeFont(c, [&](TFont& f) { f.Name = s.String(); }); }},
    {"Font.Style",
     [](TControl& c, const Setting& s) {
       ChangeFont(c, [&](TFont& f) { f.Style = s.Set(kFontStyles); });
     }},
};

const Rule<TForm> kFormRules[] = {
    {"ClientWidth",
     [](TForm& f, const Setting& s) { f.SetClientSize(s.Integer(0), f.ClientHeight()); }},
    {"ClientHeight",
     [](TForm& f, const Setting& s) { f.SetClientSize(f.ClientWidth(), s.Integer(0)); }},
    {"BorderIcons", [](TForm& f, const Setting& s) { f.BorderIcons = s.Set(kBorderIcons); }},
    {"Position",
     [](TForm& f, const Setting& s) { f.Position = s.Enumeration<TPosition>(kPositions); }},
    {"FormStyle",
     [](TForm& f, const Setting& s) { f.SetFormStyle(s.Enumeration<TFormStyle>(kFormStyles)); }},
    // Settings that change nothing here, checked and dropped. The back ends lay a form out in
    // pixels as designed and give it no scroll bars, so a definition may not ask for either.
    {"Scaled",
     [](TForm&, const Setting& s) { s.Require(false, "forms are not rescaled for the screen"); }},
    {"HorzScrollBar.Visible",
     [](TForm&, const Setting& s) { s.Require(false, "forms have no scroll bars"); }},
    {"VertScrollBar.Visible",
     [](TForm&, const Setting& s) { s.Require(false, "forms have no scroll bars"); }},
    // Forms have no creation events, so both orders are the same.
    {"OldCreateOrder", [](TForm&, const Setting& s) { s.Boolean(); }},
    // The screen the form was designed on, which would matter only for rescaling.
    {"PixelsPerInch", [](TForm&, const Setting& s) { s.Integer(1); }},
    {"TextHeight", [](TForm&, const Setting& s) { s.Integer(1); }},
};

// Properties of the controls on a form.
const Rule<TControl> kChildRules[] = {
    {"TabOrder", [](TControl& c, const Setting& s) { c.SetTabOrder(s.Integer(-1, 32767)); }},
    {"ParentColor", [](TControl& c, const Setting& s) { c.SetParentColor(s.Boolean()); }},
};

const Rule<TButton> kButtonRules[] = {
    {"OnClick", [](TButton& b, const Setting& s) { b.OnClick = s.Handler(); }},
};

const Rule<TPanel> kPanelRules[] = {
    {"Alignment",
     [](TPanel& p, const Setting& s) { p.SetAlignment(s.Enumeration<TAlignment>(kAlignments)); }},
    {"BevelOuter",
     [](TPanel& p, const Setting& s) { p.SetBevelOuter(s.Enumeration<TBevelCut>(kBevelCuts)); }},
    {"BevelInner",
     [](TPanel& p, const Setting& s) { p.SetBevelInner(s.Enumeration<TBevelCut>(kBevelCuts)); }},
    {"BevelWidth", [](TPanel& p, const Setting& s) { p.SetBevelWidth(s.Integer(1)); }},
    {"BevelKind",
     [](TPanel& p, const Setting& s) { p.SetBevelKind(s.Enumeration<TBevelKind>(kBevelKinds)); }},
    // Checked and dropped: a panel always paints its own colour (see ParentColor).
    {"ParentBackground",
     [](TPanel&, const Setting& s) { s.Require(false, "a panel paints its own colour"); }},
};

bool ApplyToChild(TControl& control, const Setting& setting) {
  return ApplyRule(kControlRules, control, setting) || ApplyRule(kChildRules, control, setting);
}

// The classes a definition may create controls of.
struct ControlClass {
  std::string_view Name;
  TControl* (*Create)(TForm& Owner);
  // False when the class has no such property. Only given controls its own Create made.
  bool (*Apply)(TControl& Control, const Setting& Value);
};

const ControlClass kControlClasses[] = {
    {"TButton", [](TForm& owner) -> TControl* { return new TButton(&owner); },
     [](TControl& c, const Setting& s) {
       return ApplyToChild(c, s) || ApplyRule(kButtonRules, static_cast<TButton&>(c), s);
     }},
    {"TPanel", [](TForm& owner) -> TControl* { return new TPanel(&owner); },
     [](TControl& c, const Setting& s) {
       return ApplyToChild(c, s) || ApplyRule(kPanelRules, static_cast<TPanel&>(c), s);
     }},
};

bool HasName(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return SameName(n, name); });
}

void LoadControl(const Object& object, const Context& context, std::vector<std::string>& names) {
  const std::string& source = context.Source;
  const ControlClass* control_class = FindByName(kControlClasses, object.ClassName);
  if (control_class == nullptr)
    formreader::Fail(source, object.Line,
                     "unknown class " + Quoted(object.ClassName) + "; a control is one of " +
                         ListNames(kControlClasses));
  const std::string class_name(control_class->Name);
  if (HasName(names, object.Name))
    formreader::Fail(source, object.Line,
                     "a control named " + Quoted(object.Name) + " already exists");
  const TPublishedField* field = FindByName(context.Table.Fields, object.Name);
  if (field == nullptr)
    formreader::Fail(source, object.Line,
                     "unknown control " + Quoted(object.Name) + ": " + context.Table.ClassName +
                         " has no field of that name");

  // Owned by the form from here on, so that the form destroys it even if loading fails.
  TControl* control = control_class->Create(context.Form);
  control->SetParent(&context.Form);
  control->Name = object.Name;
  names.push_back(object.Name);
  if (!field->Assign(context.Form, control))
    formreader::Fail(source, object.Line,
                     "wrong class for " + Quoted(object.Name) + ": the field of " +
                         context.Table.ClassName + " does not take a " + class_name);
  for (const Property& property : object.Properties) {
    const Setting setting(property, context);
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

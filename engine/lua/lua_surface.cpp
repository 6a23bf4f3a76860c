#include "engine/lua/lua_surface.h"

#include <algorithm>
#include <set>

#include "engine/lua/lua_types.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits at commas outside brackets, so "fun(a: integer, b: string)" stays one piece.
std::vector<std::string_view> SplitTop(std::string_view s) {
  std::vector<std::string_view> out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!Trim(s.substr(start)).empty()) out.push_back(Trim(s.substr(start)));
  return out;
}

// The arrow that ends the parameter list, outside brackets.
std::size_t FindArrow(std::string_view s) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
    if (depth == 0 && c == '-' && s[i + 1] == '>') return i;
  }
  return std::string_view::npos;
}

std::string ParamName(const LuaParam& p) {
  return p.name + (p.type.optional && p.name != "..." ? "?" : "");
}

const char* KindWord(LuaSurfaceTable::Kind kind) {
  switch (kind) {
    case LuaSurfaceTable::Kind::Type:
      return "class";
    case LuaSurfaceTable::Kind::Record:
      return "record";
    default:
      return "table";
  }
}

std::string Qualified(std::string_view path, std::string_view name, char sep) {
  if (path.empty()) return std::string(name);
  return std::string(path) + sep + std::string(name);
}

}  // namespace

const LuaMember* LuaSurfaceTable::Find(std::string_view name) const {
  for (const LuaMember& m : members) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

LuaSurfaceTable& LuaSurface::Table(std::string_view path) {
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return tables_[it->second];
  LuaSurfaceTable t;
  t.path = std::string(path);
  tables_.push_back(std::move(t));
  byPath_.emplace(std::string(path), tables_.size() - 1);
  return tables_.back();
}

const LuaSurfaceTable* LuaSurface::Find(std::string_view path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : &tables_[it->second];
}

void LuaSurface::Add(std::string_view path, LuaMember member) {
  LuaSurfaceTable& t = Table(path);
  for (LuaMember& m : t.members) {
    if (m.name == member.name && m.kind == member.kind) {
      m = std::move(member);
      return;
    }
  }
  t.members.push_back(std::move(member));
}

std::string LuaSurface::NameOf(const LuaTypeName& type) const {
  std::string name = type.name;
  if (type.host) {
    auto exposedAs = [this](std::type_index t) -> const LuaSurfaceTable* {
      for (const LuaSurfaceTable& table : tables_) {
        if (table.host == t) return &table;
      }
      return nullptr;
    };
    const LuaSurfaceTable* found = exposedAs(*type.host);
    if (!found && type.throwSelf) {
      // The deepest exposed type the pointer converts to.
      std::size_t bestDepth = 0;
      for (const LuaSurfaceTable& t : tables_) {
        if (!t.catches || !t.catches(type.throwSelf)) continue;
        std::size_t depth = 0;
        for (const LuaSurfaceTable& u : tables_) {
          if (&u != &t && u.catches && t.throwSelf && u.catches(t.throwSelf)) ++depth;
        }
        if (!found || depth > bestDepth) {
          found = &t;
          bestDepth = depth;
        }
      }
    }
    name = found ? found->path : std::string("any");
    for (int i = 0; i < type.arrays; ++i) name += "[]";
  }
  if (type.optional && name != "any" && name != "nil") name += "?";
  return name;
}

std::string LuaSurface::BaseOf(const LuaSurfaceTable& table) const {
  if (!table.throwSelf) return {};
  // Every exposed type that the table's type converts to is an ancestor; the deepest of them
  // (the one with the most ancestors of its own) is the direct exposed base.
  auto ancestors = [this](const LuaSurfaceTable& of) {
    std::vector<const LuaSurfaceTable*> out;
    for (const LuaSurfaceTable& t : tables_) {
      if (&t != &of && t.catches && t.catches(of.throwSelf)) out.push_back(&t);
    }
    return out;
  };
  const LuaSurfaceTable* best = nullptr;
  std::size_t bestDepth = 0;
  for (const LuaSurfaceTable* a : ancestors(table)) {
    const std::size_t depth = ancestors(*a).size();
    if (!best || depth > bestDepth) {
      best = a;
      bestDepth = depth;
    }
  }
  return best ? best->path : std::string();
}

std::string LuaSurface::Text() const {
  std::vector<const LuaSurfaceTable*> sorted;
  for (const LuaSurfaceTable& t : tables_) sorted.push_back(&t);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->path < b->path; });
  auto signature = [this](const LuaSignature& s) {
    if (!s.known) return std::string("(...) -> any");
    std::string out = "(";
    for (std::size_t i = 0; i < s.params.size(); ++i) {
      if (i) out += ", ";
      LuaTypeName plain = s.params[i].type;
      plain.optional = false;
      out += ParamName(s.params[i]) + ": " + NameOf(plain);
    }
    out += ")";
    for (std::size_t i = 0; i < s.results.size(); ++i) {
      out += i ? ", " : " -> ";
      out += NameOf(s.results[i]);
    }
    return out;
  };
  std::string out;
  for (const LuaSurfaceTable* t : sorted) {
    if (t->path.empty()) {
      out += "globals\n";
    } else {
      out += std::string(KindWord(t->kind)) + " " + t->path;
      if (std::string base = BaseOf(*t); !base.empty()) out += " : " + base;
      out += "\n";
    }
    for (const LuaMember& m : t->members) {
      switch (m.kind) {
        case LuaMember::Kind::Function:
          out += "  function " + Qualified(t->path, m.name, '.') + signature(m.signature) + "\n";
          break;
        case LuaMember::Kind::Method:
          out += "  method " + Qualified(t->path, m.name, ':') + signature(m.signature) + "\n";
          break;
        case LuaMember::Kind::Value:
          out += "  value " + Qualified(t->path, m.name, '.') + ": " + NameOf(m.type) + "\n";
          break;
        case LuaMember::Kind::Property:
          out += "  field " + Qualified(t->path, m.name, '.') + ": " +
                 (m.known ? NameOf(m.type) : std::string("any")) +
                 (m.writable ? "" : " (read-only)") + "\n";
          break;
      }
    }
  }
  return out;
}

std::string LuaSurface::Annotations() const {
  std::vector<const LuaSurfaceTable*> sorted;
  for (const LuaSurfaceTable& t : tables_) sorted.push_back(&t);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->path < b->path; });
  std::string out =
      "---@meta\n"
      "-- The host's script surface, written by `mossbay --api-annotations`. Do not edit.\n"
      "\n"
      "-- Values that cross by value, as plain tables.\n"
      "---@class Vec2\n---@field x number\n---@field y number\n"
      "---@class Vec3 : Vec2\n---@field z number\n"
      "---@class Vec4 : Vec3\n---@field w number\n"
      "---@class Quat : Vec4\n"
      "---@class Color\n---@field r number\n---@field g number\n---@field b number\n"
      "---@field a number\n"
      "---@class Rect\n---@field x number\n---@field y number\n---@field width number\n"
      "---@field height number\n"
      "-- What a routine yields (WaitSeconds(1) and the other Wait functions).\n"
      "---@class Wait\n"
      "-- An event: Add(fn) subscribes and answers a handle, Remove(handle) ends it.\n"
      "---@class Event\n---@field Add fun(fn: function): integer\n"
      "---@field Remove fun(handle: integer): boolean\n";
  std::set<std::string> declared;
  auto declare = [&](const std::string& path) {
    // Parents that are only namespaces ("ORVEL" of "ORVEL.Extensions").
    for (std::size_t dot = path.find('.'); dot != std::string::npos;
         dot = path.find('.', dot + 1)) {
      const std::string parent = path.substr(0, dot);
      if (declared.insert(parent).second) out += "\n" + parent + " = {}\n";
    }
    declared.insert(path);
  };
  auto function = [&](const std::string& head, const LuaSignature& s) {
    std::string names;
    if (!s.known) {
      out += "---@param ... any\n---@return any\n";
      names = "...";
    }
    for (const LuaParam& p : s.params) {
      out += "---@param " + ParamName(p) + " ";
      LuaTypeName plain = p.type;
      plain.optional = false;
      out += NameOf(plain) + "\n";
      names += (names.empty() ? "" : ", ") + p.name;
    }
    for (const LuaTypeName& r : s.results) out += "---@return " + NameOf(r) + "\n";
    out += "function " + head + "(" + names + ") end\n";
  };
  for (const LuaSurfaceTable* t : sorted) {
    out += "\n";
    if (!t->path.empty()) {
      declare(t->path);
      out += "---@class " + t->path;
      if (std::string base = BaseOf(*t); !base.empty()) out += " : " + base;
      out += "\n";
      for (const LuaMember& m : t->members) {
        if (m.kind == LuaMember::Kind::Value || m.kind == LuaMember::Kind::Property)
          out +=
              "---@field " + m.name + " " + (m.known ? NameOf(m.type) : std::string("any")) + "\n";
      }
      out += t->path + " = {}\n";
    }
    for (const LuaMember& m : t->members) {
      if (m.kind == LuaMember::Kind::Function) {
        function(Qualified(t->path, m.name, '.'), m.signature);
      } else if (m.kind == LuaMember::Kind::Method) {
        function(Qualified(t->path, m.name, ':'), m.signature);
      }
    }
  }
  return out;
}

void DescribeBuiltins(LuaSurface& surface) {
  surface.Table("");
  const std::pair<const char*, const char*> builtins[] = {
      {"IsNull", "(value: any) -> boolean"},
      {"WaitNextFrame", "() -> Wait"},
      {"WaitFrames", "(frames: integer) -> Wait"},
      {"WaitSeconds", "(seconds: number) -> Wait"},
      {"WaitRealSeconds", "(seconds: number) -> Wait"},
      {"WaitFixedStep", "() -> Wait"},
      {"WaitEndOfFrame", "() -> Wait"},
      {"WaitUntil", "(condition: fun(): boolean) -> Wait"},
      {"WaitWhile", "(condition: fun(): boolean) -> Wait"},
  };
  for (const auto& [name, sig] : builtins) {
    LuaMember m;
    m.name = name;
    m.signature = ParseLuaSig(sig);
    surface.Add("", std::move(m));
  }
}

LuaTableBuilder& LuaTableBuilder::Describe(std::string_view name, LuaTypeName type, bool writable) {
  DescribeProperty(name, std::move(type), true, writable);
  return *this;
}

void LuaTableBuilder::Describe(std::string_view name, LuaMember::Kind kind,
                               LuaSignature signature) {
  if (!surface_) return;
  LuaMember m;
  m.kind = kind;
  m.name = std::string(name);
  m.signature = std::move(signature);
  surface_->Add(path_, std::move(m));
}

void LuaTableBuilder::DescribeProperty(std::string_view name, LuaTypeName type, bool known,
                                       bool writable) {
  if (!surface_) return;
  LuaMember m;
  m.kind = LuaMember::Kind::Property;
  m.name = std::string(name);
  m.type = std::move(type);
  m.known = known;
  m.writable = writable;
  surface_->Add(path_, std::move(m));
}

void LuaTableBuilder::DescribeValue(std::string_view name, const LuaValue& value) {
  if (!surface_) return;
  static const char* const kNames[] = {"nil",    "boolean", "integer", "number",
                                       "string", "any",     "Object"};
  LuaMember m;
  m.kind = LuaMember::Kind::Value;
  m.name = std::string(name);
  m.type = lua_detail::Plain(kNames[value.index()]);
  surface_->Add(path_, std::move(m));
}

LuaTypeName ParseLuaType(std::string_view text) {
  LuaTypeName t;
  text = Trim(text);
  if (!text.empty() && text.back() == '?') {
    t.optional = true;
    text.remove_suffix(1);
  }
  t.name = std::string(Trim(text));
  if (t.name.empty()) t.name = "any";
  return t;
}

LuaSignature ParseLuaSig(std::string_view text) {
  LuaSignature s;
  text = Trim(text);
  const std::size_t arrow = FindArrow(text);
  std::string_view params = Trim(text.substr(0, arrow));
  if (params.size() >= 2 && params.front() == '(' && params.back() == ')')
    params = params.substr(1, params.size() - 2);
  for (std::string_view p : SplitTop(params)) {
    LuaParam param;
    const std::size_t colon = p.find(':');
    std::string_view name = Trim(p.substr(0, colon));
    param.type =
        colon == std::string_view::npos ? ParseLuaType("any") : ParseLuaType(p.substr(colon + 1));
    if (!name.empty() && name.back() == '?') {
      param.type.optional = true;
      name.remove_suffix(1);
    }
    param.name = std::string(name);
    s.params.push_back(std::move(param));
  }
  if (arrow != std::string_view::npos) {
    for (std::string_view r : SplitTop(text.substr(arrow + 2)))
      s.results.push_back(ParseLuaType(r));
  }
  return s;
}

}  // namespace engine

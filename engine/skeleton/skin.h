// A skin: attachments by (slot index, attachment name). Skins share attachments; copying one
// with its attachments cloned gives a private skin whose entries can be replaced freely.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/attachments.h"

namespace engine {

class Skin {
 public:
  using Key = std::pair<int, std::string>;
  // Orders keys and looks them up by (slot, name view) without making a string.
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.first != b.first) return a.first < b.first;
      return std::string_view(a.second) < std::string_view(b.second);
    }
  };
  using Entries = std::map<Key, std::shared_ptr<Attachment>, KeyLess>;

  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void SetAttachment(int slotIndex, std::string name, std::shared_ptr<Attachment> attachment);
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, std::string_view name) const;
  void RemoveAttachment(int slotIndex, std::string_view name);
  // Names of the slot's entries, in name order.
  std::vector<std::string> NamesForSlot(int slotIndex) const;
  const Entries& entries() const { return entries_; }
  // Every entry of `other` added (or replacing), attachments shared.
  void AddSkin(const Skin& other);
  // Every entry of `other` added with its attachment cloned (meshes as linked clones).
  void CopySkin(const Skin& other);
  void Clear() { entries_.clear(); }

 private:
  std::string name_;
  Entries entries_;
};

}  // namespace engine

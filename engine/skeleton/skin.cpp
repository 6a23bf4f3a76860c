/*
 * Keeps attachments in one map ordered by slot and then name, so the entries of a slot lie next to
 * each other and lookups need no temporary string.
 */
#include "engine/skeleton/skin.h"

namespace engine {

void Skin::SetAttachment(int slotIndex, std::string name, std::shared_ptr<Attachment> attachment) {
  // Null leaves an existing entry in place; RemoveAttachment is the way to drop one.
  if (!attachment) return;
  entries_[Key{slotIndex, std::move(name)}] = std::move(attachment);
}

std::shared_ptr<Attachment> Skin::GetAttachment(int slotIndex, std::string_view name) const {
  auto it = entries_.find(std::pair<int, std::string_view>(slotIndex, name));
  return it == entries_.end() ? nullptr : it->second;
}

void Skin::RemoveAttachment(int slotIndex, std::string_view name) {
  auto it = entries_.find(std::pair<int, std::string_view>(slotIndex, name));
  if (it != entries_.end()) entries_.erase(it);
}

std::vector<std::string> Skin::NamesForSlot(int slotIndex) const {
  std::vector<std::string> out;
  // The empty name sorts first, so with keys (1,"z") and (2,"a") a search for slot 2 lands on
  // (2,"a").
  for (auto it = entries_.lower_bound(std::pair<int, std::string_view>(slotIndex, ""));
       it != entries_.end() && it->first.first == slotIndex; ++it)
    out.push_back(it->first.second);
  return out;
}

void Skin::AddSkin(const Skin& other) {
  for (const auto& [key, a] : other.entries_) entries_[key] = a;
}

void Skin::CopySkin(const Skin& other) {
  // The dereference relies on SetAttachment refusing null.
  for (const auto& [key, a] : other.entries_) entries_[key] = CloneAttachment(*a, true);
}

}  // namespace engine

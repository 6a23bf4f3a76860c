/*
 * Builds scene objects from JSON, copies a live tree of objects, and writes a tree back as JSON of
 * the same shape. Both ways of building raise the World's buildDepth and set its building scene
 * while they work, put both back, and activate the result only once hierarchy and fields are in
 * place. BuildDocument goes through the list in passes (objects, parents, components, references),
 * since an id may name an entry further down. Template::Parse checks just the outer shape, so a
 * bad entry shows up only when the template is instantiated.
 */
#include "engine/core/document.h"

#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using nlohmann::json;

// Reads the fields of a component or asset; each field writes through the description that
// declares it.
bool ReadObjectFields(const TypeDesc& desc, Object* obj, const json& fields, ReadContext& ctx) {
  if (!fields.is_object()) return ctx.Fail("\"fields\" must be an object");
  std::string place = ctx.place;
  // The loop follows the document's keys, not the type's fields: a field the document leaves out
  // keeps the value it was created with, and a key the type does not know fails the read.
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const TypeDesc* declaring = nullptr;
    const FieldDesc* f = desc.FindField(it.key(), &declaring);
    // The place is set before anything can fail on this field, and goes back to the component's
    // own place only after all fields were read.
    ctx.place = place + ".fields." + it.key();
    if (!f) return ctx.Fail("unknown field \"" + it.key() + "\" of " + desc.name);
    if (!f->read(declaring->Owner(obj), it.value(), ctx)) return false;
  }
  ctx.place = place;
  return true;
}

// Null leaves the transform as it was made. Position, rotation and scale are read into locals and
// set only after the key check, so a bad value among them changes nothing.
bool ReadTransform(Transform* t, const json& v, ReadContext& ctx) {
  if (v.is_null()) return true;
  if (!v.is_object()) return ctx.Fail("\"transform\" must be an object");
  std::string place = ctx.place;
  // A missing key counts as success and leaves dst alone. The locals start from the transform's
  // current values, so setting them later is harmless for keys that were not given.
  auto field = [&](const char* name, auto& dst) {
    auto it = v.find(name);
    if (it == v.end()) return true;
    ctx.place = place + ".transform." + name;
    return Serializer<std::decay_t<decltype(dst)>>::Read(dst, *it, ctx);
  };
  Vec3 p = t->localPosition(), s = t->localScale();
  Quat r = t->localRotation();
  if (!field("position", p) || !field("rotation", r) || !field("scale", s)) return false;
  for (auto it = v.begin(); it != v.end(); ++it) {
    // The list holds the UiTransform keys too, so they pass on a plain Transform, where nothing
    // reads them. "type" is here because BuildDocument reads it before the object is made.
    static const std::set<std::string> known = {"type",  "position",         "rotation",
                                                "scale", "anchorMin",        "anchorMax",
                                                "pivot", "anchoredPosition", "sizeDelta"};
    if (!known.count(it.key())) {
      ctx.place = place + ".transform";
      return ctx.Fail("unknown field \"" + it.key() + "\" of Transform");
    }
  }
  ctx.place = place;
  t->SetLocalPosition(p);
  t->SetLocalRotation(r);
  t->SetLocalScale(s);
  // The plain values are already set when these are read, so a failure here leaves the transform
  // half updated; BuildDocument then discards the whole object.
  if (auto* ui = dynamic_cast<UiTransform*>(t)) {
    Vec2 amin = ui->anchorMin(), amax = ui->anchorMax(), pivot = ui->pivot();
    Vec2 at = ui->anchoredPosition(), size = ui->sizeDelta();
    if (!field("anchorMin", amin) || !field("anchorMax", amax) || !field("pivot", pivot) ||
        !field("anchoredPosition", at) || !field("sizeDelta", size))
      return false;
    ctx.place = place;
    ui->SetAnchorMin(amin);
    ui->SetAnchorMax(amax);
    ui->SetPivot(pivot);
    ui->SetSizeDelta(size);
    ui->SetAnchoredPosition(at);
  }
  return true;
}

// The state of one BuildDocument call. `created` has one object per list entry at the same index,
// which the later passes rely on. `ids` holds objects and components together, so the two share
// one range of ids.
struct Builder {
  World& world;
  ReadContext ctx;
  std::vector<SceneObject*> created;
  std::map<std::int64_t, Object*> ids;

  bool Id(const json& entry, Object* o) {
    auto it = entry.find("id");
    if (it == entry.end()) return true;
    if (!it->is_number_integer()) return ctx.Fail("\"id\" must be an integer");
    // emplace refuses a key that is already there, so id 7 on an object and again on a component
    // fails the build. An entry without an id is fine, but nothing can refer to it by id.
    if (!ids.emplace(it->get<std::int64_t>(), o).second) return ctx.Fail("duplicate id");
    return true;
  }

  // A missing key keeps the default the caller put in `out`. The place is restored only on
  // success, so after a failure it still names the key, such as objects[2].layer.
  template <class V>
  bool Get(const json& entry, const char* key, V& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    std::string place = ctx.place;
    ctx.place += std::string(".") + key;
    bool ok = Serializer<V>::Read(out, *it, ctx);
    if (ok) ctx.place = place;
    return ok;
  }
};

}  // namespace

std::shared_ptr<Template> Template::Parse(std::string_view text, std::string documentName,
                                          AssetResolver resolveAsset, std::string* error) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which is
  // tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = documentName + ": malformed JSON";
    return nullptr;
  }
  // The order of the tests matters: on a non-const json, doc["objects"] would insert a null entry
  // if the key were missing.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    if (error) *error = documentName + ": a template needs a list \"objects\"";
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->doc_ = std::move(doc);
  t->docName_ = std::move(documentName);
  t->resolve_ = std::move(resolveAsset);
  t->SetName(t->docName_);
  t->SetPath(t->docName_);
  return t;
}

// On success `rootsOut` gets the objects without a parent entry, in document order. On failure it
// is left untouched and `error` is filled in; both pointers may be null.
bool BuildDocument(const json& doc, const std::string& documentName, const AssetResolver& resolve,
                   const BuildOptions& options, std::vector<SceneObject*>* rootsOut,
                   std::string* error) {
  World& w = World::Get();
  Builder b{w, {}, {}, {}};
  b.ctx.document = documentName;
  b.ctx.resolveAsset = resolve;
  Scene* scene = options.scene
                     ? options.scene
                     : (options.parent ? options.parent->sceneObject()->scene() : Scenes::Active());
  // The old scene is saved and the depth is a counter, so a build started inside another one
  // leaves the outer build's state as it found it.
  Scene* savedBuilding = w.building;
  w.building = scene;
  ++w.buildDepth;

  std::vector<SceneObject*> roots;
  // The passes run in a lambda so that every early return lands on the same code below, which
  // restores the World's state and cleans up.
  bool ok = [&]() -> bool {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return b.ctx.Fail("a document needs a list \"objects\"");
    const json& list = doc["objects"];
    // Points at each entry's "parent" value inside `doc`, to be looked up in the next pass. Entry
    // 0 may name entry 5, which does not exist yet when entry 0 is made.
    std::vector<const json*> parents(list.size(), nullptr);
    // Objects and their transforms.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& e = list[i];
      b.ctx.place = "objects[" + std::to_string(i) + "]";
      if (!e.is_object()) return b.ctx.Fail("an object entry must be an object");
      std::string name = "SceneObject", tag = "Untagged";
      bool active = true;
      int layer = 0;
      if (!b.Get(e, "name", name) || !b.Get(e, "tag", tag) || !b.Get(e, "active", active) ||
          !b.Get(e, "layer", layer))
        return false;
      if (layer < 0 || layer > 31) return b.ctx.Fail("a layer is 0 to 31");
      // NewObject has to be told which kind of transform to make, so the type is read ahead of the
      // other transform fields. A "transform" that is not an object gets past this test and fails
      // in ReadTransform.
      bool ui = false;
      if (auto t = e.find("transform"); t != e.end() && t->is_object() && t->contains("type")) {
        const json& type = (*t)["type"];
        if (!type.is_string() || (type != "Transform" && type != "UiTransform"))
          return b.ctx.Fail("transform type must be \"Transform\" or \"UiTransform\"");
        ui = type == "UiTransform";
      }
      SceneObject* o = w.NewObject(name, scene, ui);
      // Recorded at once, so that a failure in any later step finds the object and can discard it.
      b.created.push_back(o);
      o->SetTag(tag);
      o->SetLayer(layer);
      World::SetActiveRaw(o, active);
      if (!b.Id(e, o)) return false;
      if (auto t = e.find("transform"); t != e.end() && !ReadTransform(o->transform(), *t, b.ctx))
        return false;
      if (auto p = e.find("parent"); p != e.end() && !p->is_null()) parents[i] = &*p;
    }
    // Hierarchy.
    for (std::size_t i = 0; i < list.size(); ++i) {
      b.ctx.place = "objects[" + std::to_string(i) + "].parent";
      SceneObject* o = b.created[i];
      if (!parents[i]) {
        roots.push_back(o);
        continue;
      }
      if (!parents[i]->is_number_integer()) return b.ctx.Fail("\"parent\" must be an id");
      // Only objects have been registered so far, so a component's id is not found here and fails
      // as a parent.
      auto it = b.ids.find(parents[i]->get<std::int64_t>());
      auto* p = it == b.ids.end() ? nullptr : dynamic_cast<SceneObject*>(it->second);
      if (!p) return b.ctx.Fail("parent is not an object of this document");
      // Tested against the links made so far. If object 1 names 2 and object 2 names 1, the first
      // link is made; then 1 is already a child of 2, and the second fails.
      if (p->transform()->IsChildOf(o->transform())) return b.ctx.Fail("parent cycle");
      w.LinkChild(p->transform(), o);
    }
    // Components.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& e = list[i];
      auto comps = e.find("components");
      if (comps == e.end()) continue;
      b.ctx.place = "objects[" + std::to_string(i) + "].components";
      if (!comps->is_array()) return b.ctx.Fail("\"components\" must be a list");
      for (std::size_t k = 0; k < comps->size(); ++k) {
        const json& c = (*comps)[k];
        std::string place =
            "objects[" + std::to_string(i) + "].components[" + std::to_string(k) + "]";
        b.ctx.place = place;
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return b.ctx.Fail("a component needs a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeDesc* d = Types::Find(typeName);
        // A description without `create` cannot be built from a document, so it is reported like
        // an unknown type.
        if (!d || d->kind != TypeKind::Component || !d->create)
          return b.ctx.Fail("unknown component type \"" + typeName + "\"");
        Component* comp = b.created[i]->AddComponent(d->type);
        if (!comp) return b.ctx.Fail("component \"" + typeName + "\" cannot be added");
        if (!b.Id(c, comp)) return false;
        if (auto en = c.find("enabled"); en != c.end()) {
          if (!en->is_boolean()) return b.ctx.Fail("\"enabled\" must be a boolean");
          // "enabled" must be a boolean on any component, but only a behaviour has the flag to
          // store it in.
          if (auto* bh = dynamic_cast<Behaviour*>(comp)) World::SetEnabledRaw(bh, en->get<bool>());
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
          if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" &&
              it.key() != "fields")
            return b.ctx.Fail("unknown key \"" + it.key() + "\" of a component");
        }
        if (auto f = c.find("fields"); f != c.end() && !ReadObjectFields(*d, comp, *f, b.ctx))
          return false;
      }
    }
    // References.
    for (auto& fix : b.ctx.fixups) {
      // Runs last, when `ids` holds every object and component that has an id, so a field can
      // refer to an entry further down the list.
      if (!fix(b.ids, b.ctx)) return false;
    }
    return true;
  }();

  --w.buildDepth;
  w.building = savedBuilding;
  if (!ok) {
    for (SceneObject* r : roots) w.DiscardSilently(r);
    for (SceneObject* o : b.created) {
      // The object may have gone together with its root, so its address is looked up before
      // anything is read through it. Objects that a failed pass never reached are not in `roots`;
      // those without a parent are discarded here.
      if (w.objects.count(o) && !o->transform()->parent()) w.DiscardSilently(o);
    }
    // Objects still attached to a discarded parent went with it.
    if (error) *error = b.ctx.error;
    return false;
  }
  // The roots join the given parent only after the whole build succeeded, so a failed one never
  // touches the parent's children.
  if (options.parent) {
    for (SceneObject* r : roots) w.LinkChild(options.parent, r);
  }
  if (rootsOut) *rootsOut = roots;
  if (options.runHooks) {
    // Activating one root may run code that destroys another, so the roots are held as Refs and
    // each is tested just before its turn.
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs) {
      if (r && r->activeInHierarchy()) w.ActivateTree(r.get());
    }
  }
  return true;
}

SceneObject* Instantiate(const Template& tmpl, Transform* parent, bool keepWorld) {
  BuildOptions options;
  options.parent = parent;
  options.keepWorld = keepWorld;
  std::vector<SceneObject*> roots;
  std::string error;
  if (!BuildDocument(tmpl.document(), tmpl.documentName(), tmpl.resolver(), options, &roots,
                     &error)) {
    Log::Error(error);
    return nullptr;
  }
  // All roots of the template are built, but only the first is returned. A template with an empty
  // list gives null without an error.
  return roots.empty() ? nullptr : roots.front();
}

namespace {
// Lists a parent before its children, an order the copy below depends on. An object marked for
// destruction is left out with everything under it.
void CollectTree(SceneObject* o, std::vector<SceneObject*>& out) {
  if (o->IsMarkedForDestroy()) return;
  out.push_back(o);
  for (Transform* c : o->transform()->children()) CollectTree(c->sceneObject(), out);
}
}  // namespace

// Copies in two rounds: first all objects and components, filling `remap`, then the fields. A
// reference between two parts of the tree thus finds its copy whichever of them comes first.
SceneObject* Instantiate(SceneObject* original, Transform* parent, bool keepWorld) {
  if (!original || original->IsMarkedForDestroy()) {
    Log::Error("Instantiate: the original is null or destroyed");
    return nullptr;
  }
  World& w = World::Get();
  std::vector<SceneObject*> tree;
  CollectTree(original, tree);
  std::map<Object*, Object*> remap;
  std::vector<std::pair<Component*, Component*>> pairs;
  Scene* scene = parent ? parent->sceneObject()->scene() : Scenes::Active();
  Vec3 wp = original->transform()->position();
  Quat wr = original->transform()->rotation();
  Vec3 ws = original->transform()->lossyScale();

  ++w.buildDepth;
  Scene* savedBuilding = w.building;
  w.building = scene;
  for (SceneObject* src : tree) {
    bool ui = dynamic_cast<UiTransform*>(src->transform()) != nullptr;
    SceneObject* dst = w.NewObject(src->name(), scene, ui);
    remap[src] = dst;
    remap[src->transform()] = dst->transform();
    dst->SetTag(src->tag());
    dst->SetLayer(src->layer());
    World::SetActiveRaw(dst, src->activeSelf());
    Transform* st = src->transform();
    Transform* dt = dst->transform();
    World::CopyPlacement(st, dt);
    if (auto* su = dynamic_cast<UiTransform*>(st)) {
      auto* du = static_cast<UiTransform*>(dt);
      du->SetAnchorMin(su->anchorMin());
      du->SetAnchorMax(su->anchorMax());
      du->SetPivot(su->pivot());
      du->SetSizeDelta(su->sizeDelta());
      du->SetAnchoredPosition(su->anchoredPosition());
    }
    if (src != original) {
      // The parent's copy is already in `remap` because the tree lists parents first. The original
      // itself is left out, as its own parent is not copied; its copy is linked at the end.
      auto* dp = static_cast<SceneObject*>(remap[st->parent()->sceneObject()]);
      w.LinkChild(dp->transform(), dst);
    }
    // Starts at 1 because the transform, at index 0, was made by NewObject and is handled above.
    for (std::size_t i = 1; i < src->components().size(); ++i) {
      Component* sc = src->components()[i].get();
      if (sc->IsMarkedForDestroy()) continue;
      const TypeDesc* d = sc->type();
      if (!d || !d->create) {
        Log::Warning(std::string("Instantiate skips a component without a description: ") +
                         typeid(*sc).name(),
                     src);
        continue;
      }
      Component* dc = dst->GetComponent(d->name);
      // A required component added earlier in this copy is reused, not added twice.
      bool reused = false;
      for (auto& pr : pairs) {
        if (pr.second == dc) reused = true;
      }
      // An existing component is taken over only if no earlier pair claimed it and its type is
      // exactly the same. With two components of one type on the source, the second finds the
      // first one's copy, sees it is taken and adds another.
      if (!dc || reused || dc->type() != d) dc = dst->AddComponent(d->type);
      if (!dc) continue;
      remap[sc] = dc;
      pairs.emplace_back(sc, dc);
      if (auto* sb = dynamic_cast<Behaviour*>(sc))
        World::SetEnabledRaw(static_cast<Behaviour*>(dc), World::EnabledRaw(sb));
    }
  }
  CopyContext ctx;
  ctx.remap = [&](Object* o) -> Object* {
    auto it = remap.find(o);
    // A reference to something outside the tree stays as it is, so original and copy share it;
    // null also comes back as null.
    return it == remap.end() ? o : it->second;
  };
  for (auto& pair : pairs) {
    Component* sc = pair.first;
    Component* dc = pair.second;
    // The source's description serves both sides, since each pair was made with the same type.
    sc->type()->ForEachField([&](const TypeDesc& decl, const FieldDesc& f) {
      f.copy(decl.Owner(dc), decl.Owner(sc), ctx);
    });
  }
  w.building = savedBuilding;
  --w.buildDepth;

  auto* root = static_cast<SceneObject*>(remap[original]);
  if (parent) w.LinkChild(parent, root);
  // Comes after linking, so that the world position and rotation are set under the new parent. The
  // scale is divided per axis: a world scale of 6 under a parent scale of 2 gives a local 3, and a
  // parent scale of 0 gives 0 instead of a division by zero.
  if (keepWorld) {
    root->transform()->SetPosition(wp);
    root->transform()->SetRotation(wr);
    if (parent) {
      Vec3 ps = parent->lossyScale();
      root->transform()->SetLocalScale(
          Vec3(ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0));
    }
  }
  // Activation may run code that destroys the copy, so the result is read back through a Ref and
  // not from the raw pointer.
  Ref<SceneObject> ref(root);
  if (root->activeInHierarchy()) w.ActivateTree(root);
  return ref.get();
}

// The ids are handed out in a walk of their own before anything is written, so a field can refer
// to an object further on. An object with two components takes 1, 2 and 3, and the next object
// takes 4. `root` must not be null; one marked for destruction gives an empty list.
json SaveTree(SceneObject* root) {
  std::vector<SceneObject*> tree;
  CollectTree(root, tree);
  std::map<const Object*, std::int64_t> ids;
  std::int64_t next = 1;
  for (SceneObject* o : tree) {
    ids[o] = next++;
    for (auto& c : o->components()) ids[c.get()] = next++;
  }
  WriteContext ctx;
  ctx.idOf = [&](const Object* o) -> std::int64_t {
    auto it = ids.find(o);
    // Ids start at 1, so -1 cannot be mistaken for an object in this tree.
    return it == ids.end() ? -1 : it->second;
  };
  json objects = json::array();
  for (SceneObject* o : tree) {
    json e;
    e["id"] = ids[o];
    e["name"] = o->name();
    e["active"] = o->activeSelf();
    e["layer"] = o->layer();
    e["tag"] = o->tag();
    // The root gets no "parent" even if it has one in the scene, so the saved tree loads as a root
    // of its own.
    if (o != root) e["parent"] = ids[o->transform()->parent()->sceneObject()];
    Transform* t = o->transform();
    json tj;
    auto* ui = dynamic_cast<UiTransform*>(t);
    tj["type"] = ui ? "UiTransform" : "Transform";
    tj["position"] = Serializer<Vec3>::Write(t->localPosition(), ctx);
    tj["rotation"] = Serializer<Quat>::Write(t->localRotation(), ctx);
    tj["scale"] = Serializer<Vec3>::Write(t->localScale(), ctx);
    if (ui) {
      tj["anchorMin"] = Serializer<Vec2>::Write(ui->anchorMin(), ctx);
      tj["anchorMax"] = Serializer<Vec2>::Write(ui->anchorMax(), ctx);
      tj["pivot"] = Serializer<Vec2>::Write(ui->pivot(), ctx);
      tj["anchoredPosition"] = Serializer<Vec2>::Write(ui->anchoredPosition(), ctx);
      tj["sizeDelta"] = Serializer<Vec2>::Write(ui->sizeDelta(), ctx);
    }
    e["transform"] = tj;
    json comps = json::array();
    for (std::size_t i = 1; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      // A component without a description has no type name to be built from again, so it is left
      // out.
      if (!c->type() || c->IsMarkedForDestroy()) continue;
      json cj;
      cj["id"] = ids[c];
      cj["type"] = c->type()->name;
      if (auto* bh = dynamic_cast<Behaviour*>(c)) cj["enabled"] = bh->enabled();
      json fields = json::object();
      c->type()->ForEachField([&](const TypeDesc& decl, const FieldDesc& f) {
        // Each value is stored under its field name, the key by which ReadObjectFields finds the
        // field again.
        fields[f.name] = f.write(decl.Owner(c), ctx);
      });
      cj["fields"] = fields;
      comps.push_back(cj);
    }
    e["components"] = comps;
    objects.push_back(e);
  }
  return json{{"objects", objects}};
}

}  // namespace engine

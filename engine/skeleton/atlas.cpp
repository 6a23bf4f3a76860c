/*
 * Builds pages and regions, either from a JSON atlas document or at run time from a loose texture
 * or material. Parse reads all pages before the first region, because a region is checked against
 * its page and gets its texture coordinates from the page's size. The first failure ends the
 * parse: the reader holds the message, and the half-built atlas is discarded. CornerUvs is where a
 * packed rotation is undone, so code that draws a region needs no case for it.
 */
#include "engine/skeleton/atlas.h"

#include "engine/render/shader.h"
#include "engine/skeleton/doc_reader.h"
#include "engine/skeleton/limits.h"

namespace engine {

using skeleton_detail::At;
using skeleton_detail::DocReader;
using skeleton_detail::Json;
namespace lim = skeleton_limits;

// Reads the page once, so its texture and premultiplied flag must be set before the call; changing
// them later leaves this material as it was.
std::shared_ptr<Material> AtlasPage::MakeMaterial(const AtlasPage& page) {
  auto m = std::make_shared<Material>(Shaders::kSprite);
  m->SetName(page.name);
  m->SetBlend(page.premultiplied ? BlendMode::Premultiplied : BlendMode::Alpha);
  m->SetRenderQueue(kQueueTransparent);
  if (page.texture) m->SetMainTexture(page.texture);
  return m;
}

// A null material still gives a page, without texture or size.
std::shared_ptr<AtlasPage> AtlasPage::FromMaterial(std::shared_ptr<Material> material) {
  auto page = std::make_shared<AtlasPage>();
  if (material) {
    page->name = material->name();
    page->texture = material->mainTexture();
    page->premultiplied = material->blend() == BlendMode::Premultiplied;
  }
  if (page->texture) {
    page->width = page->texture->width();
    page->height = page->texture->height();
  }
  // Moved last, because the lines above still read from it.
  page->material = std::move(material);
  return page;
}

void AtlasRegion::CornerUvs(Vec2 (&out)[4]) const {
  // For a region covering the whole page, the picture's lower left samples (1, 0) and its upper
  // left (0, 0) when rotated; unrotated they sample (0, 0) and (0, 1).
  if (rotate) {
    // Packed a quarter turn counter-clockwise: the picture's top edge runs up the left side.
    out[0] = {u2, v2};
    out[1] = {u2, v};
    out[2] = {u, v};
    out[3] = {u, v2};
  } else {
    out[0] = {u, v2};
    out[1] = {u2, v2};
    out[2] = {u2, v};
    out[3] = {u, v};
  }
}

void AtlasRegion::UpdateUvs() {
  const int pw = page ? page->width : 0;
  const int ph = page ? page->height : 0;
  if (pw <= 0 || ph <= 0) {
    // Without a page size there is nothing to divide by, so the region falls back to the whole
    // texture.
    u = 0, v = 1, u2 = 1, v2 = 0;
    return;
  }
  // width and height describe the upright picture, so a rotated one covers them swapped on the
  // page.
  const int packedW = rotate ? height : width;
  const int packedH = rotate ? width : height;
  u = static_cast<float>(x) / pw;
  u2 = static_cast<float>(x + packedW) / pw;
  // Pixels count down from the top while v counts up, hence the flip. On a page 128 high, y 32
  // with a packed height of 32 gives v 0.75 and v2 0.5.
  v = 1.0f - static_cast<float>(y) / ph;
  v2 = 1.0f - static_cast<float>(y + packedH) / ph;
}

std::shared_ptr<AtlasRegion> AtlasRegion::FromTexture(std::shared_ptr<Texture> texture,
                                                      std::shared_ptr<Material> material) {
  auto region = std::make_shared<AtlasRegion>();
  if (texture) {
    region->name = texture->name();
    region->width = region->originalWidth = texture->width();
    region->height = region->originalHeight = texture->height();
  }
  region->page = AtlasPage::FromMaterial(std::move(material));
  // The material's own texture sizes the page when it has one; otherwise the given texture does.
  // The material itself is not changed.
  if (texture && region->page->width == 0) {
    region->page->texture = texture;
    region->page->width = texture->width();
    region->page->height = texture->height();
  }
  return region;  // u 0, v 1, u2 1, v2 0: the whole texture
}

std::shared_ptr<AtlasRegion> Atlas::FindRegion(std::string_view name) const {
  // A linear walk in document order: when names repeat, the later regions can be reached only
  // through regions().
  for (const auto& r : regions_)
    if (r->name == name) return r;
  return nullptr;
}

std::vector<std::shared_ptr<Material>> Atlas::materials() const {
  std::vector<std::shared_ptr<Material>> out;
  // One element per page, so an index here is also a page index.
  for (const auto& p : pages_) out.push_back(p->material);
  return out;
}

namespace {

bool ReadPage(DocReader& r, const Json& j, const std::string& place,
              const Atlas::TextureLookup& textures, AtlasPage* page) {
  if (!j.is_object()) return r.Fail(place, "expected an object");
  std::string filter;
  // Reading stops at the first field that fails, so the error names that one.
  if (!r.String(j, "name", place, true, &page->name) ||
      !r.String(j, "texture", place, true, &page->texturePath) ||
      !r.Int(j, "width", place, 0, 0, Texture::kMaxDimension, &page->width) ||
      !r.Int(j, "height", place, 0, 0, Texture::kMaxDimension, &page->height) ||
      !r.Bool(j, "premultiplied", place, false, &page->premultiplied) ||
      !r.String(j, "filter", place, false, &filter))
    return false;
  // An empty filter and "linear" both keep the page's default, Bilinear.
  if (filter == "nearest") {
    page->filter = TextureFilter::Point;
  } else if (!filter.empty() && filter != "linear") {
    return r.Fail(At(place, "filter"), "expected \"linear\" or \"nearest\"");
  }
  // An empty lookup function is treated like a texture that was not found.
  page->texture = textures ? textures(page->texturePath) : nullptr;
  if (!page->texture)
    return r.Fail(At(place, "texture"), "no texture \"" + page->texturePath + "\"");
  // This changes the shared texture object, so other holders of it get the filter too.
  page->texture->SetFilter(page->filter);
  // The document's size is what regions were measured against; absent means the texture's.
  if (page->width == 0) page->width = page->texture->width();
  // Width and height fall back separately, so a document may give just one of them.
  if (page->height == 0) page->height = page->texture->height();
  // Must follow the texture lookup, since the material takes the texture from the page.
  page->material = AtlasPage::MakeMaterial(*page);
  return true;
}

bool ReadRegion(DocReader& r, const Json& j, const std::string& place,
                const std::vector<std::shared_ptr<AtlasPage>>& pages, AtlasRegion* region) {
  if (!j.is_object()) return r.Fail(place, "expected an object");
  int page = 0;
  const int maxDim = Texture::kMaxDimension;
  if (!r.String(j, "name", place, true, &region->name) ||
      !r.Int(j, "page", place, 0, 0, static_cast<long long>(pages.size()) - 1, &page) ||
      !r.Int(j, "x", place, 0, 0, maxDim, &region->x) ||
      !r.Int(j, "y", place, 0, 0, maxDim, &region->y) ||
      !r.Int(j, "width", place, 0, 0, maxDim, &region->width) ||
      !r.Int(j, "height", place, 0, 0, maxDim, &region->height) ||
      !r.Bool(j, "rotate", place, false, &region->rotate) ||
      !r.Number(j, "offsetX", place, 0, 0, maxDim, &region->offsetX) ||
      !r.Number(j, "offsetY", place, 0, 0, maxDim, &region->offsetY) ||
      !r.Int(j, "originalWidth", place, 0, 0, maxDim, &region->originalWidth) ||
      !r.Int(j, "originalHeight", place, 0, 0, maxDim, &region->originalHeight))
    return false;
  // The read above limited the index to the list, so it can be used directly.
  region->page = pages[static_cast<std::size_t>(page)];
  // Bounds are tested on the packed shape: a rotated 30 x 10 picture at x 90 fits a page 100 wide,
  // because it covers only 10 across.
  const int packedW = region->rotate ? region->height : region->width;
  const int packedH = region->rotate ? region->width : region->height;
  if (region->x + packedW > region->page->width || region->y + packedH > region->page->height)
    return r.Fail(place, "region lies outside its page");
  // Untrimmed: the original is the packed picture.
  if (region->originalWidth == 0) region->originalWidth = region->width;
  if (region->originalHeight == 0) region->originalHeight = region->height;
  // Uses the upright size, since offsets lie in the original picture. It must follow the defaults
  // above, or every region without an original size would fail. An offset of 2 without an original
  // size does fail: 2 + 30 is more than 30.
  if (region->offsetX + region->width > region->originalWidth ||
      region->offsetY + region->height > region->originalHeight)
    return r.Fail(place, "trimmed picture lies outside its original size");
  // Needs the page, rectangle and rotation, all settled by now.
  region->UpdateUvs();
  return true;
}

}  // namespace

std::shared_ptr<Atlas> Atlas::Parse(std::string_view text, std::string_view documentName,
                                    const TextureLookup& textures, std::string* error) {
  DocReader r{std::string(documentName)};
  auto fail = [&]() -> std::shared_ptr<Atlas> {
    // Copies whatever the reader holds at the time of the call, so r must have failed first.
    // Callers may pass a null error.
    if (error) *error = r.error();
    return nullptr;
  };
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    r.Fail("", "not a JSON object");
    return fail();
  }
  auto atlas = std::make_shared<Atlas>();
  const Json* pages = r.Array(doc, "pages", "", true, lim::kMaxPages);
  if (!pages) return fail();
  for (std::size_t i = 0; i < pages->size(); ++i) {
    auto page = std::make_shared<AtlasPage>();
    if (!ReadPage(r, (*pages)[i], At("pages", i), textures, page.get())) return fail();
    atlas->pages_.push_back(std::move(page));
  }
  const Json* regions = r.Array(doc, "regions", "", false, lim::kMaxRegions);
  if (!regions) return fail();
  // ReadRegion accepts indices up to the page count minus one, which means nothing with no pages.
  // An empty region list passes.
  if (!regions->empty() && atlas->pages_.empty()) {
    r.Fail("regions", "regions need a page");
    return fail();
  }
  for (std::size_t i = 0; i < regions->size(); ++i) {
    auto region = std::make_shared<AtlasRegion>();
    // The position in the document's array.
    region->index = static_cast<int>(i);
    if (!ReadRegion(r, (*regions)[i], At("regions", i), atlas->pages_, region.get())) return fail();
    atlas->regions_.push_back(std::move(region));
  }
  return atlas;
}

}  // namespace engine

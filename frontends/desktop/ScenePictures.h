#pragma once
// The pictures a loaded scene can show while it is played: those of every
// object, active or not (hidden popups, panels, marks), the sprites its
// animations switch their images to, at the sizes those images have, particle
// sprites, and the pictures its components name to show later (at their
// documents' own sizes). The window makes their textures when the scene loads
// (SpriteCache::PrepareScene), so that no picture is rasterised while the scene
// is played.
//
// What the treatment level shows of its patient is the selected patient's
// only: a patient picture (PatientPicture) shows its element for that patient,
// and the level's patient templates (LevelManager.characters), of which it
// shows a copy of one, and the other patients' elements are left out.
#include "PictureSize.h"

#include <string>
#include <vector>

namespace wl {
class World;
struct ViewGeometry;
} // namespace wl

namespace wl::desktop {

struct ScenePicture {
    bool texture = false; // a raw image's texture, else a sprite
    std::string name;
    DrawSize size;        // how large it is drawn now (0 x 0 when not shown now)
    bool ownSize = false; // no object shows it yet: at its document's size
};

// The pictures of the objects in `world` (see above) and those of `named` (NamedPictures)
// that no object shows, each picture and size once.
std::vector<ScenePicture> ScenePictures(const World& world, const ViewGeometry& geometry,
                                        const std::vector<ScenePicture>& named = {});

// Notes the sprites and textures that the scenes and prefabs being built name (from any
// thread); NamedPictures hands over those noted since it was last called.
void NoteNamedPictures();
std::vector<ScenePicture> NamedPictures();

} // namespace wl::desktop

/*
 * Registers the scene-file fields of the graphic types; Image, RawImage and Text take in Graphic's
 * fields through Base, so color and raycastTarget are declared once and can be set on each of
 * them.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/ComponentFields.h"
#include "engine/ui/UiFields.h"

namespace wl {

WL_COMPONENT(Graphic, 0) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}
WL_COMPONENT(Image, 0) {
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite);
}
WL_COMPONENT(RawImage, 0) {
    t.Base<Graphic>();
    t.Field("texture", &RawImage::texture);
}
WL_COMPONENT(Text, 0) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("font", &Text::font);
    t.Field("alignment", &Text::alignment);
}

} // namespace wl

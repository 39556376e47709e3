/*
 * Binds the names "Text", "PropertyText" and "VersionWidget" to widget classes, then installs the
 * image source for texts.
 */
#include "gui/LabelClasses.h"

#include "gui/FactoryObject.h"
#include "gui/ImageManagerTextSource.h"
#include "gui/Label.h"
#include "gui/PropertyLabel.h"
#include "gui/VersionWidget.h"

void registerLabelClasses() {
    IM_REGISTER_CLASS("Text", Label);
    IM_REGISTER_CLASS("PropertyText", PropertyLabel);
    IM_REGISTER_CLASS("VersionWidget", VersionWidget);
    ImageManagerTextSource::install();
}

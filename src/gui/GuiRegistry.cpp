/*
 * Binds names used in data to the C++ classes built for them, through the class factory. One call
 * to registerGuiLayerClasses runs three groups: widgets, the page class and the page transitions;
 * the widget group in turn runs the core and the label groups. The functions hold no state of
 * their own. What they change lies in the factory, except that the label group also sets where
 * texts get their pictures.
 */
#include "gui/GuiRegistry.h"

#include "core/FactoryObject.h"
#include "gui/Dialog.h"
#include "gui/EditWidget.h"
#include "gui/EventSwitchWidget.h"
#include "gui/ImageManagerTextSource.h"
#include "gui/JButton.h"
#include "gui/JCheckButton.h"
#include "gui/JImage.h"
#include "gui/JImageScale9.h"
#include "gui/Label.h"
#include "gui/Layout.h"
#include "gui/LayoutSwitchAnimation.h"
#include "gui/PriceTag.h"
#include "gui/ProgressBarWidget.h"
#include "gui/PropertyLabel.h"
#include "gui/RadialProgressBarWidget.h"
#include "gui/RectWidget.h"
#include "gui/ScrollView.h"
#include "gui/SelectableButton.h"
#include "gui/SplashProgressBarWidget.h"
#include "gui/TabWidget.h"
#include "gui/VersionWidget.h"
#include "gui/Widget.h"

void registerGuiLayerClasses() {
    registerGuiWidgetClasses();
    registerGuiLayoutClasses();
    registerLayoutSwitchAnimations();
}

// The widgets of this layer used as element tags of layout XML.
void registerGuiWidgetClasses() {
    registerCoreWidgetClasses();
    // The string is the name data uses and need not match the class: "Button" builds a JButton. A
    // class can be renamed freely, but a changed string breaks the data that names it.
    IM_REGISTER_CLASS("Button", JButton);
    IM_REGISTER_CLASS("SelectableButton", SelectableButton);
    IM_REGISTER_CLASS("Image", JImage);
    IM_REGISTER_CLASS("ImageScale9", JImageScale9);
    IM_REGISTER_CLASS("Dialog", Dialog);
    IM_REGISTER_CLASS("TabWidget", TabWidget);
    IM_REGISTER_CLASS("EventSwitchWidget", EventSwitchWidget);
    IM_REGISTER_CLASS("PriceTag", PriceTag);
    IM_REGISTER_CLASS("ScrollView", ScrollView);
    IM_REGISTER_CLASS("ProgressBarWidget", ProgressBarWidget);
    IM_REGISTER_CLASS("RadialProgressBarWidget", RadialProgressBarWidget);
    IM_REGISTER_CLASS("SplashProgressBarWidget", SplashProgressBarWidget);
    IM_REGISTER_CLASS("CheckButton", JCheckButton);
    IM_REGISTER_CLASS("RadioButton", JRadioButton);
    IM_REGISTER_CLASS("EditWidget", EditWidget);
    registerLabelClasses();
}

void registerCoreWidgetClasses() {
    IM_REGISTER_CLASS("Widget", Widget);
    // The same class under a second name, so the C++ type does not tell the two tags apart.
    IM_REGISTER_CLASS("ClipWidget", Widget);
    IM_REGISTER_CLASS("RectWidget", RectWidget);
}

void registerLabelClasses() {
    IM_REGISTER_CLASS("Text", Label);
    IM_REGISTER_CLASS("PropertyText", PropertyLabel);
    IM_REGISTER_CLASS("VersionWidget", VersionWidget);
    // Not a factory registration: it sets the current picture source. Running it again sets the
    // same static object again, which would displace another source set in between.
    ImageManagerTextSource::install();
}

// The plain page.
void registerGuiLayoutClasses() { IM_REGISTER_CLASS("Layout", Layout); }

// Transitions between pages.
void registerLayoutSwitchAnimations() {
    IM_REGISTER_CLASS("none", LayoutSwitchAnimationInstant);
    IM_REGISTER_CLASS("crossfade", LayoutSwitchAnimationCrossFade);
    IM_REGISTER_CLASS("crossfade2", LayoutSwitchAnimationCrossFade2);
    IM_REGISTER_CLASS("crossfade_revavi", LayoutSwitchAnimationCrossFadeRevavi);
}

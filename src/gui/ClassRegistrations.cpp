/*
 * Binds the names written in layout files to C++ classes through IM_REGISTER_CLASS, one name and
 * one class per line. Widgets, the plain page and page transitions have a function each, so a
 * caller can register one group without the others. Order matters only between groups that depend
 * on each other, which nothing in these lists does by itself.
 */
#include "gui/ClassRegistrations.h"

#include "gui/Dialog.h"
#include "gui/EditWidget.h"
#include "gui/EventSwitchWidget.h"
#include "gui/FactoryObject.h"
#include "gui/JButton.h"
#include "gui/JCheckButton.h"
#include "gui/JImage.h"
#include "gui/JImageScale9.h"
#include "gui/LabelClasses.h"
#include "gui/Layout.h"
#include "gui/LayoutSwitchAnimation.h"
#include "gui/PriceTag.h"
#include "gui/ProgressBarWidget.h"
#include "gui/RadialProgressBarWidget.h"
#include "gui/ScrollView.h"
#include "gui/SelectableButton.h"
#include "gui/SplashProgressBarWidget.h"
#include "gui/TabWidget.h"
#include "gui/WidgetClasses.h"

// The widgets of this layer used as element tags of layout XML.
void registerGuiWidgetClasses() {
    // Core widgets here and text widgets at the end come from functions of their own; a class of
    // those groups is added there, not in this list.
    registerCoreWidgetClasses();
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
    // The string is what layouts write and may differ from the class name, as here. Renaming the
    // class leaves layouts working, while changing the string breaks those that use it.
    IM_REGISTER_CLASS("CheckButton", JCheckButton);
    IM_REGISTER_CLASS("RadioButton", JRadioButton);
    IM_REGISTER_CLASS("EditWidget", EditWidget);
    registerLabelClasses();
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

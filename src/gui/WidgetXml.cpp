// Building widgets from layout XML: the common attributes every widget reads, its children
// created by tag through the class factory, "create_if" and "show_if" conditions, and "xml"
// includes of other layout files.
//
// Every load resets the anchor (0x200 when absent), the clip mode, the flags intermediate and
// replaceable and the property bag; other attributes keep their values when absent. Loading
// appends children to those the widget already has.
//
// Safety limits: a layout file that is already being loaded further up the chain of includes
// is not loaded again (an include cycle stops at once), includes nest at most
// kMaxIncludeDepth files deep and elements at most kMaxElementDepth deep; one load reads at
// most kMaxFilesPerLoad files and builds at most kMaxElementsPerLoad elements; a layout path
// that leaves the resource folder is refused (normalizeResourcePath), so data cannot reach
// outside it.
#include <tinyxml.h>

#include <string>
#include <vector>

#include "gui/GuiServices.h"
#include "gui/Widget.h"
#include "gui/WidgetLookup.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/ConditionExpression.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"

namespace {

const size_t kMaxIncludeDepth = 16;
const int kMaxElementDepth = 256;
// Fan-out bounds of one load (the outermost file with everything it includes): a file that
// includes the same small file from every one of many elements, nested a few levels deep,
// would otherwise multiply into millions of widgets.
const int kMaxFilesPerLoad = 256;
const int kMaxElementsPerLoad = 20000;

// The layout files being loaded, outermost first.
std::vector<std::string>& filesInProgress() {
    static std::vector<std::string> files;
    return files;
}

int g_elementDepth = 0;

// Counts of the load in progress; reset when an outermost load starts.
struct LoadCounts {
    int files = 0;
    int elements = 0;
    bool reported = false;
};
LoadCounts g_load;

bool outermostLoad() { return g_elementDepth == 0 && filesInProgress().empty(); }

struct ElementDepthGuard {
    ElementDepthGuard() { ++g_elementDepth; }
    ~ElementDepthGuard() { --g_elementDepth; }
};

struct FileGuard {
    explicit FileGuard(const std::string& path) { filesInProgress().push_back(path); }
    ~FileGuard() { filesInProgress().pop_back(); }
};

bool isTrueWord(const char* text) {
    return text && (std::string(text) == "1" || std::string(text) == "true");
}

}  // namespace

void Widget::loadXmlFile(const std::string& path) {
    if (path.empty()) return;
    // the canonical spelling also serves the include-cycle check
    std::string canonical;
    if (!normalizeResourcePath(path, canonical)) {
        ofLog(OF_ERROR, "layout path leaves the resource folder: %s", path.c_str());
        xmlLoaded_ = false;
        return;
    }
    std::vector<std::string>& active = filesInProgress();
    if (outermostLoad()) g_load = LoadCounts();
    if (++g_load.files > kMaxFilesPerLoad) {
        ofLog(OF_ERROR, "layout includes too many files (more than %d), skipped: %s",
              kMaxFilesPerLoad, path.c_str());
        return;
    }
    for (const std::string& file : active) {
        if (file == canonical) {
            ofLog(OF_ERROR, "layout file includes itself: %s", path.c_str());
            return;
        }
    }
    if (active.size() >= kMaxIncludeDepth) {
        ofLog(OF_ERROR, "layout includes nested too deeply at: %s", path.c_str());
        return;
    }
    FileGuard guard(canonical);

    std::string fullPath = GuiServices::get().aspectPath(canonical);
    TiXmlDocument* document = cachedXmlDocument(fullPath);
    TiXmlElement* root = document ? document->FirstChildElement() : nullptr;
    if (root) {
        loadXml(path, root);
        xmlLoaded_ = true;
    } else {
        ofLog(OF_ERROR, "file: %s is empty or there is no such file", path.c_str());
        xmlLoaded_ = false;
    }
}

void Widget::loadXml(const std::string& basePath, TiXmlElement* element) {
    if (!element) return;
    if (outermostLoad()) g_load = LoadCounts();
    ElementDepthGuard depth;
    ++g_load.elements;

    if (const char* include = element->Attribute("xml")) {
        loadXmlFile(resolveRelativePath(basePath, include));
    }

    if (const char* name = element->Attribute("name")) name_ = name;

    ofRectangle frame = frame_;
    frame.x = getXmlAttributeFloat(element, "x", frame.x);
    frame.y = getXmlAttributeFloat(element, "y", frame.y);
    frame.width = getXmlAttributeFloat(element, "width", frame.width);
    frame.height = getXmlAttributeFloat(element, "height", frame.height);
    if (const char* scale = element->Attribute("scale")) setScale(ofToFloat(scale));
    xmlRect_ = frame;
    setFrame(frame);
    xmlScale_ = transform_.getScale();

    const char* centreX = element->Attribute("center_x");
    const char* centreY = element->Attribute("center_y");
    if (centreX && centreY) transform_.setPivot(ofPoint(ofToFloat(centreX), ofToFloat(centreY), 0));

    if (const char* visible = element->Attribute("visible")) setVisible(ofToInt(visible) != 0);
    intermediate_ = isTrueWord(element->Attribute("intermediate"));
    replaceable_ = isTrueWord(element->Attribute("replaceable"));
    if (const char* additive = element->Attribute("additive_blending")) additiveBlending_ = isTrueWord(additive);
    if (const char* colour = element->Attribute("color")) setColor(parseHexOr(colour, 0xFFFFFFFFu));
    if (const char* rotation = element->Attribute("rotation")) setRotation(normalizeAngle(ofToFloat(rotation)));
    if (const char* debug = element->Attribute("debug")) {
        if (ofToInt(debug) != 0) setVisible(false);
    }
    const char* anchor = element->Attribute("anchor");
    anchor_ = anchor ? parseAnchor(anchor) : kAnchorNone;
    if (const char* direction = element->Attribute("align_direction")) horizontalFlow_ = std::string(direction) != "v";
    if (const char* preload = element->Attribute("preload")) preload_ = ofSplitString(preload, ",");
    if (const char* showIf = element->Attribute("show_if")) showIf_ = showIf;

    clipMode_ = ClipNone;
    if (const char* clip = element->Attribute("clip")) {
        if (ofToInt(clip) == 0) {
            clipMode_ = ClipOff;
        } else {
            const char* clipRect = element->Attribute("clip_rect");
            if (!clipRect) {
                clipMode_ = ClipBounds;
            } else if (std::string(clipRect) == "screen") {
                clipMode_ = ClipScreen;
            } else {
                clipMode_ = ClipRect;
                clipRect_ = stringToRect(clipRect);
            }
        }
    }

    deserialize(element);

    if (g_elementDepth > kMaxElementDepth) {
        ofLog(OF_ERROR, "layout elements nested too deeply below: %s", name_.c_str());
        return;
    }

    for (TiXmlElement* childElement = element->FirstChildElement(); childElement;
         childElement = childElement->NextSiblingElement()) {
        if (g_load.elements >= kMaxElementsPerLoad) {
            if (!g_load.reported)
                ofLog(OF_ERROR, "layout holds too many elements (more than %d), the rest is skipped",
                      kMaxElementsPerLoad);
            g_load.reported = true;
            break;
        }
        if (const char* createIf = childElement->Attribute("create_if")) {
            WidgetXmlSymbolResolver resolver(this);
            ConditionExpression condition(&resolver);
            condition.setText(createIf);
            if (!condition.evaluate()) continue;
        }
        const char* tag = childElement->Value();
        Widget* child = createWidget(tag ? tag : "");
        if (!child) continue;
        int z = getXmlAttributeInt(childElement, "z", kDefaultXmlZ);
        child->loadXml(basePath, childElement);
        child->setOwned(true);
        addChild(child, z, false);
    }
    addChild(nullptr, kDefaultXmlZ, true);
}

bool Widget::evaluateShowIf() {
    if (showIf_.empty()) return true;
    WidgetXmlSymbolResolver resolver(this);
    ConditionExpression condition(&resolver);
    condition.setText(showIf_);
    return condition.evaluate();
}

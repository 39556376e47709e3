#pragma once
// The small interfaces of drawable things: textures and images draw themselves at a
// position and size with an anchor; images also hand out their texture and pixels.

class ofTexture;

class ofBaseDraws {
public:
    virtual ~ofBaseDraws() = default;
    virtual void draw(float x, float y, float w, float h) = 0;
    virtual void draw(float x, float y) = 0;
    virtual float getHeight() = 0;
    virtual float getWidth() = 0;
    virtual void setAnchorPercent(float xPct, float yPct) {}
    virtual void setAnchorPoint(float x, float y) {}
    virtual void resetAnchor() {}
};

class ofBaseHasTexture {
public:
    virtual ~ofBaseHasTexture() = default;
    virtual ofTexture& getTextureReference() = 0;
    virtual void setUseTexture(bool useTexture) = 0;
};

class ofBaseHasPixels {
public:
    virtual ~ofBaseHasPixels() = default;
    virtual unsigned char* getPixels() = 0;
};

class ofBaseImage : public ofBaseDraws, public ofBaseHasTexture, public ofBaseHasPixels {
public:
    ~ofBaseImage() override = default;
};

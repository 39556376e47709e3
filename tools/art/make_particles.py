#!/usr/bin/env python3
"""Writes the pictures of the demo particle effects: soft round sprites, a strip of four
spark frames and the star-shaped birth mask of the burst effect, and the mini game's chest
coins (data/resolution/1366x768/rpg/items: coin.png and coins.ps). Standard library only.

    tools/art/make_particles.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768/particles below the repository (the
".ps" files next to them name the pictures).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402


def soft_dot(size, colour, hardness=1.0):
    """A round sprite whose alpha falls from the centre to nothing at the edge."""
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r) / r
        a = max(0.0, 1.0 - d) ** hardness
        return (*colour, int(round(255 * a)))
    return pixel


def puff(size):
    """A lumpy grey cloud: three overlapping soft discs."""
    centres = [(0.40, 0.45, 0.30), (0.62, 0.40, 0.26), (0.52, 0.62, 0.28)]

    def pixel(x, y):
        a = 0.0
        for cx, cy, rad in centres:
            d = math.hypot((x + 0.5) / size - cx, (y + 0.5) / size - cy) / rad
            a = max(a, max(0.0, 1.0 - d))
        return (225, 225, 230, int(round(255 * min(1.0, a * 1.3))))
    return pixel


def spark_strip(frame, frames):
    """frames square frames side by side: a four-pointed spark that turns from frame to frame."""
    def pixel(x, y):
        f = x // frame
        lx, ly = x % frame + 0.5 - frame / 2.0, y + 0.5 - frame / 2.0
        turn = f * math.pi / (2 * frames)
        u = lx * math.cos(turn) + ly * math.sin(turn)
        v = -lx * math.sin(turn) + ly * math.cos(turn)
        r = frame / 2.0
        arm = max(0.0, 1.0 - abs(u) / r) * max(0.0, 1.0 - abs(v) / (r * 0.18))
        arm = max(arm, max(0.0, 1.0 - abs(v) / r) * max(0.0, 1.0 - abs(u) / (r * 0.18)))
        core = max(0.0, 1.0 - math.hypot(u, v) / (r * 0.45))
        return (255, 255, 255, int(round(255 * min(1.0, max(arm, core)))))
    return pixel


def star_mask(size, points=5):
    """An opaque white star on a fully transparent ground: the non-empty pixels are birth points."""
    outer, inner = size * 0.48, size * 0.2

    def inside(px, py):
        angle = math.atan2(py, px)
        dist = math.hypot(px, py)
        sector = (angle + math.pi / 2) % (2 * math.pi / points) / (2 * math.pi / points)
        edge = inner + (outer - inner) * abs(1 - 2 * sector)
        return dist <= edge

    def pixel(x, y):
        return (255, 255, 255, 255) if inside(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) else (0, 0, 0, 0)
    return pixel


PICTURES = {
    "spark_dot.png": (16, 16, soft_dot(16, (255, 255, 255), 1.5)),
    "spark_strip.png": (64, 16, spark_strip(16, 4)),
    "smoke_puff.png": (32, 32, puff(32)),
    "star_mask.png": (96, 96, star_mask(96)),
    "buy_spark.png": (16, 16, soft_dot(16, (255, 255, 255), 1.5)),
}


def coin(size):
    """A gold coin seen at a slant: a bright rim around a darker face."""
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, (y + 0.5 - r) * 1.25) / r
        if d > 1.0:
            return (0, 0, 0, 0)
        shade = (255, 215, 60) if d > 0.72 else (235, 170, 30)
        return (*shade, 255)
    return pixel


# The coins that spring from an opened chest in the mini game (the chest prototype of
# tools/gamedata/make_rpg_data.py names the file).
COINS_PS = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Gold coins that spring out of an opened chest and fall back; written by
     tools/art/make_particles.py. -->
<ParticleSystem mandatory="0">
	<ParticleEmitter>
		<GeneralSettings name="coins" maxParticles="40" timeForGenerate="0.04" numGenerateParticle="3" minLifeTime="0.6" maxLifeTime="0.9"/>
		<VisualParams partType="1" posX="0" posY="-20" startSize0="10" startSize1="14" endSize="8" typeResp="0" quadRespSizeX="16" quadRespSizeY="4" sphereRespRad="0" respMaskName="" spriteName="coin.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="0" color1R="1" color1G="1" color1B="1" color1A="1" color2R="1" color2G="1" color2B="1" color2A="1" color3R="1" color3G="1" color3B="1" color3A="0" dtColor="0.5" dtAlpha="0.8"/>
		<MovingAandDynamic startAngleMove0="1.57" startAngleMove1="0.7" startSpeed0="120" startSpeed1="60" acceleration0="0" acceleration1="0" posType="1" speedRotation="0" bRotateMoveVector="0"/>
		<GravityAndPhisic gravityForce="30" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0">
			<collisionList size="0"/>
		</GravityAndPhisic>
	</ParticleEmitter>
</ParticleSystem>
"""


# The shop's purchase sparkle: a short golden burst around a bought item's icon (its sprite,
# like every particle picture, lives in the particles folder).
BUY_IN_SHOP = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by tools/art/make_particles.py: the sparkle around a shop item's icon after a
     purchase, a short golden burst that fades while it spreads. -->
<ParticleSystem mandatory="0">
	<ParticleEmitter>
		<GeneralSettings name="buy_in_shop" maxParticles="120" timeForGenerate="0.01" numGenerateParticle="20" minLifeTime="0.4" maxLifeTime="0.8"/>
		<VisualParams partType="1" posX="32" posY="32" startSize0="8" startSize1="14" endSize="2" typeResp="1" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="24" respMaskName="" spriteName="buy_spark.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="2" color1R="1" color1G="0.95" color1B="0.5" color1A="1" color2R="1" color2G="0.8" color2B="0.3" color2A="1" color3R="1" color3G="0.6" color3B="0.2" color3A="0" dtColor="0.5" dtAlpha="0.5"/>
		<MovingAandDynamic startAngleMove0="0" startAngleMove1="6.28" startSpeed0="40" startSpeed1="90" acceleration0="0" acceleration1="0" posType="0" speedRotation="0" bRotateMoveVector="0"/>
		<GravityAndPhisic gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0">
			<collisionList size="0"/>
		</GravityAndPhisic>
	</ParticleEmitter>
</ParticleSystem>
"""


def write_coins(root):
    out = os.path.join(root, "data", "resolution", "1366x768", "rpg", "items")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "coin.png"), "wb") as f:
        f.write(png(16, 16, coin(16)))
    with open(os.path.join(out, "coins.ps"), "w") as f:
        f.write(COINS_PS)
    print(os.path.join(out, "coins.ps"))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768", "particles")
    os.makedirs(out, exist_ok=True)
    for name, (width, height, pixel) in sorted(PICTURES.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(width, height, pixel))
        print(os.path.join(out, name))
    shop = os.path.join(os.path.dirname(out), "shop")
    os.makedirs(shop, exist_ok=True)
    with open(os.path.join(shop, "win8_buy_in_shop.ps"), "w", encoding="utf-8") as f:
        f.write(BUY_IN_SHOP)
    print(os.path.join(shop, "win8_buy_in_shop.ps"))
    write_coins(root)


if __name__ == "__main__":
    main()

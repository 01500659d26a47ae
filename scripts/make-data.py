#!/usr/bin/env python3
"""Makes the data folders that come with the program, in the repository's top folder:
  img/1.gif ... img/100.gif   waypoint markers: a numbered disc on a transparent background
  img/sun.png, moon.png, arrow.png   overpass markers
  models/<colour>.dae          a small COLLADA 1.4.1 satellite for each colour listed in
                               models/model-colours.txt (the catalogue's model colours)
  packaging/korvane.png        the program's icon
The pictures are drawn with ImageMagick (Debian package imagemagick); the models are written
as text. Run it again after a change: python3 scripts/make-data.py"""
import os
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMG = os.path.join(TOP, "img")
MODELS = os.path.join(TOP, "models")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"



def model_colours():
    """The catalogue colours that draw models, KML aabbggrr, as models/model-colours.txt lists them."""
    with open(os.path.join(MODELS, "model-colours.txt")) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def magick(*args):
    # -strip: no time stamps in the files, so that remaking them changes nothing
    subprocess.run(["convert", *args[:-1], "-strip", args[-1]], check=True)


def waypoint_icon(k):
    # 64 x 64 so that the number stays readable when Google Earth scales the icon to 0.4.
    size = "30" if k < 10 else ("26" if k < 100 else "20")
    magick("-size", "64x64", "xc:none",
           "-fill", "#1e5aa8", "-stroke", "white", "-strokewidth", "4", "-draw", "circle 32,32 32,4",
           "-font", FONT, "-pointsize", size, "-fill", "white", "-stroke", "none",
           "-gravity", "center", "-annotate", "+0+1", str(k),
           "-background", "none", "-channel", "A", "-threshold", "50%", "+channel",
           os.path.join(IMG, "%d.gif" % k))


def markers():
    magick("-size", "64x64", "xc:none", "-fill", "#ffd21f", "-stroke", "#ff8c00", "-strokewidth", "3",
           "-draw", "circle 32,32 32,14",
           "-draw", " ".join("line %d,%d %d,%d" % (32 + 17 * c, 32 + 17 * s, 32 + 29 * c, 32 + 29 * s)
                             for c, s in [(1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)]),
           os.path.join(IMG, "sun.png"))
    magick("-size", "64x64", "xc:none", "-fill", "#e6e6f0", "-stroke", "#9090a0", "-strokewidth", "2",
           "-draw", "circle 32,32 32,8", "-fill", "none", "-stroke", "none",
           "-fill", "#b4b4c4", "-draw", "circle 24,26 24,20", "-draw", "circle 40,40 40,35", "-draw", "circle 38,20 38,17",
           os.path.join(IMG, "moon.png"))
    # Pointing up (north); Google Earth turns it by the icon's heading.
    magick("-size", "64x64", "xc:none", "-fill", "#ffffff", "-stroke", "#202020", "-strokewidth", "2",
           "-draw", "polygon 32,4 52,30 38,30 38,60 26,60 26,30 12,30",
           os.path.join(IMG, "arrow.png"))


def program_icon():
    # The program's icon: a white aircraft on a blue disc.
    magick("-size", "64x64", "xc:none", "-fill", "#1e5aa8", "-draw", "circle 32,32 32,3",
           "-fill", "white", "-draw", "polygon 32,10 37,29 58,37 37,37 35,53 42,57 22,57 29,53 27,37 6,37 27,29",
           os.path.join(TOP, "packaging", "korvane.png"))


def box(cx, cy, cz, sx, sy, sz):
    """Vertices and triangles of an axis-aligned box centred at (cx, cy, cz)."""
    v = [(cx + dx * sx / 2, cy + dy * sy / 2, cz + dz * sz / 2) for dx in (-1, 1) for dy in (-1, 1) for dz in (-1, 1)]
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, c, d in faces:
        tris += [(a, b, c), (a, c, d)]
    return v, tris


def satellite_dae(colour):
    a, b, g, r = (int(colour[i:i + 2], 16) / 255 for i in (0, 2, 4, 6))
    parts = [box(0, 0, 0, 1.0, 1.0, 1.6),          # body
             box(-1.6, 0, 0, 2.0, 0.06, 0.9),       # solar panels
             box(1.6, 0, 0, 2.0, 0.06, 0.9),
             box(0, 0, 1.0, 0.3, 0.3, 0.4)]         # antenna mast
    verts, tris = [], []
    for v, t in parts:
        base = len(verts)
        verts += v
        tris += [(x + base, y + base, z + base) for x, y, z in t]
    positions = " ".join("%g %g %g" % p for p in verts)
    indices = " ".join("%d %d %d" % t for t in tris)
    return f"""<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset>
    <contributor><authoring_tool>Korvane make-data.py</authoring_tool></contributor>
    <unit name="meter" meter="1"/>
    <up_axis>Z_UP</up_axis>
  </asset>
  <library_effects>
    <effect id="satellite-effect">
      <profile_COMMON>
        <technique sid="common">
          <lambert>
            <diffuse><color>{r:.4f} {g:.4f} {b:.4f} {a:.4f}</color></diffuse>
          </lambert>
        </technique>
      </profile_COMMON>
    </effect>
  </library_effects>
  <library_materials>
    <material id="satellite-material" name="satellite_{colour}">
      <instance_effect url="#satellite-effect"/>
    </material>
  </library_materials>
  <library_geometries>
    <geometry id="satellite-mesh" name="satellite">
      <mesh>
        <source id="satellite-positions">
          <float_array id="satellite-positions-array" count="{3 * len(verts)}">{positions}</float_array>
          <technique_common>
            <accessor source="#satellite-positions-array" count="{len(verts)}" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="satellite-vertices">
          <input semantic="POSITION" source="#satellite-positions"/>
        </vertices>
        <triangles material="satellite-material" count="{len(tris)}">
          <input semantic="VERTEX" source="#satellite-vertices" offset="0"/>
          <p>{indices}</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="satellite" name="satellite">
        <instance_geometry url="#satellite-mesh">
          <bind_material>
            <technique_common>
              <instance_material symbol="satellite-material" target="#satellite-material"/>
            </technique_common>
          </bind_material>
        </instance_geometry>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene>
    <instance_visual_scene url="#scene"/>
  </scene>
</COLLADA>
"""


def main():
    os.makedirs(IMG, exist_ok=True)
    os.makedirs(MODELS, exist_ok=True)
    for k in range(1, 101):
        waypoint_icon(k)
    markers()
    program_icon()
    for colour in model_colours():
        with open(os.path.join(MODELS, colour + ".dae"), "w", newline="\n") as f:
            f.write(satellite_dae(colour))
    print("made img/ (%d files) and models/ (%d files)" % (len(os.listdir(IMG)), len(os.listdir(MODELS))))


if __name__ == "__main__":
    sys.exit(main())

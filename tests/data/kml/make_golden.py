#!/usr/bin/env python3
"""Writes the golden flight-track documents of the KML tests, line by line after the
document's own description, independently of the program's writer. Run it from this folder
when the document format changes on purpose: python3 make_golden.py"""
import math

NS = "http://earth.google.com/kml/2.2"
APP = "/home/pilot/korvane"


def kml_colour(c):
    return "B2%06X" % c


def html_colour(c):
    s = "%06X" % c
    return s[4:6] + s[2:4] + s[0:2]


def g(v):
    return "%g" % v


def circle(lat, lon, miles, wp, colour):
    out = ["<Placemark>\n<name>RangeCircle_WP%d</name>\n<visibility>1</visibility>\n<Style>\n" % wp,
           "\t\t<geomColor>%s</geomColor>\n" % kml_colour(colour),
           "\n<geomScale>4</geomScale>\n",
           "<LineStyle><color>%s</color><width>4</width></LineStyle>\n" % kml_colour(colour),
           "</Style>\n<LineString>\n<coordinates>\n"]
    p1, l1 = math.radians(lat), math.radians(lon)
    d = miles * 1609.34 / 6378137
    for j in range(361):
        t = math.radians(j)
        p2 = math.asin(math.sin(p1) * math.cos(d) + math.cos(p1) * math.sin(d) * math.cos(t))
        dl = math.atan2(math.sin(t) * math.sin(d) * math.cos(p1), math.cos(d) - math.sin(p1) * math.sin(p2))
        l2 = ((l1 + dl + math.pi) % (2 * math.pi)) - math.pi
        out.append("%s,%s,0\n" % (g(math.degrees(l2)), g(math.degrees(p2))))
    out.append("</coordinates>\n</LineString>\n</Placemark>\n")
    return "".join(out)


def document(rows, colour=255, labels=False, scale="0.7", circles="", row1=None):
    """rows: (lat, lon, alt, legT, cumT) texts of rows 1..nWP; row1: (lat, lon) of row 1 when nWP is 0."""
    c = "\t\t<color>%s</color>\n" % kml_colour(colour)
    out = ['  <kml xmlns="%s">\n' % NS, "  <Folder>\n", "    <name>Flight Legs</name>\n",
           "    <visibility>1</visibility>\n", "    <open>0</open>\n", "    <Placemark>\n",
           "      <name>Flight Tracks</name>\n", "      <visibility>1</visibility>\n", "      <Style>\n",
           "        <LineStyle>\n", c, "          <width>4</width>\n", "        </LineStyle>\n",
           "        <PolyStyle>\n", c, "          <fill>1</fill>\n", "        </PolyStyle>\n", "      </Style>\n",
           "      <LineString>\n", "        <altitudeMode>clampedToGround</altitudeMode>\n",
           "        <extrude>0</extrude>\n", "        <tessellate>1</tessellate>\n", "<coordinates>\n"]
    for lat, lon, alt, _, _ in rows:
        out.append("%s,%s,%s\n" % (lon, lat, alt))
    out += ["</coordinates>\n", "      </LineString>\n", "    </Placemark>\n",
            '<Style id="id0"> <BalloonStyle><text><![CDATA[ <b><font color="#' + html_colour(colour) +
            '" size="+2">$[name]</font></b><br/><br/>$[description]<br/>]]></text> </BalloonStyle></Style>\n']
    for k, (lat, lon, alt, legt, cumt) in enumerate(rows, start=1):
        out.append("<Placemark>\n")
        if labels:
            out.append("<name>WP #%d</name>\n" % k)
        d = "Longitude = %s<br>Latitude = %s<br>Altitude = %s" % (lon, lat, alt)
        if k >= 2:
            d += "<br>LegTime(h:m) point %d to %d = %s<br>CumTime(h:m) point 1 to %d = %s" % (k - 1, k, legt, k, cumt)
        out.append("<description><![CDATA[" + d + "]]></description>\n")
        out.append("<styleUrl>#id0</styleUrl>\n")
        out.append("<Style>\n<IconStyle>\n<scale>%s</scale>\n" % scale)
        out.append("<Icon>\n  <href>%s/img/%d.gif</href>\n</Icon>\n" % (APP, k))
        out.append("</IconStyle>\n</Style>\n")
        out.append("<Point>\n<coordinates>%s,%s,0</coordinates>\n</Point>\n</Placemark>\n" % (lon, lat))
    out.append(circles)
    first = rows[0][:2] if rows else row1
    out += ["    <LookAt>\n", "      <longitude>%s</longitude>\n" % first[1], "      <latitude>%s</latitude>\n" % first[0],
            "      <range>6473402</range>\n", "      <tilt>0</tilt>\n", "      <heading>0</heading>\n",
            "    </LookAt>\n", "  </Folder>\n", "  </kml>\n"]
    return "".join(out).replace("\n", "\r\n")


def save(name, text):
    with open(name, "w", newline="") as f:
        f.write(text)


# One waypoint, longitude typed with a trailing zero: written as typed.
save("one_waypoint.kml", document([("37.5", "-76.50", "300", "00:00", "00:00")]))

# No waypoint: the LookAt still takes row 1's texts.
save("no_waypoint.kml", document([], row1=("", "")))

# Five waypoints, labels on, lime track, scale 0.4, a red circle of 25 miles and a blue one of
# 100 miles around waypoint 2 (38, -75).
five = [("37.5", "-76.5", "300", "00:00", "00:00"), ("38", "-75", "6000", "00:25", "00:25"),
        ("39.2", "-74.1", "9000", "00:18", "00:43"), ("38.6", "-73.2", "9000", "00:41", "01:23"),
        ("37.5", "-76.5", "100", "00:31", "01:53")]
save("five_waypoints.kml", document(five, colour=0x00FF00, labels=True, scale="0.4",
                                    circles=circle(38, -75, 25, 2, 0x0000FF) + circle(38, -75, 100, 2, 0xFF0000)))

# Three waypoints that end elsewhere than they start, with a circle of 30 miles around the
# last one: the camera looks at the first, the circle sits on the last.
three = [("10", "20", "0", "00:00", "00:00"), ("10.5", "22", "1500", "00:38", "00:38"),
         ("12", "21", "3000", "00:17", "00:55")]
save("three_waypoints.kml", document(three, circles=circle(12, 21, 30, 3, 0x0000FF)))

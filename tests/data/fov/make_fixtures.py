#!/usr/bin/env python3
"""Writes the small FOV prediction files of the satellite tests: six header lines, then one
record per line, "YYYYMMDDTHHMMSS.sssZ" and 2, 6 or 8 values. The ground track is a circular
orbit inclined 98 degrees (sun-synchronous) with a period of 100 minutes; FOV files add swath
edges 1 degree of longitude to each side. Run it from this folder: python3 make_fixtures.py"""
import math

HEADER = ["# FOV prediction", "# satellite: test", "# generated for the Korvane tests",
          "# columns: time lat lon ...", "# units: degrees", "#"]


def track(seconds):
    """Sub-satellite latitude and longitude at seconds after the epoch."""
    u = 2 * math.pi * seconds / 6000.0          # argument of latitude
    inc = math.radians(98.0)
    lat = math.degrees(math.asin(math.sin(inc) * math.sin(u)))
    lon = math.degrees(math.atan2(math.cos(inc) * math.sin(u), math.cos(u))) - seconds * 360.0 / 86400.0
    lon = (lon + 180.0) % 360.0 - 180.0
    return lat, lon


def stamp(date, seconds):
    h, rem = divmod(int(seconds), 3600)
    m, s = divmod(rem, 60)
    return "%sT%02d%02d%02d.000Z" % (date, h, m, s)


def write(name, values, step, count, date="20120815", start=0, extra=None):
    with open(name, "w", newline="\n") as f:
        f.write("\n".join(HEADER) + "\n")
        for i in range(count):
            t = start + i * step
            lat, lon = track(t)
            if values == 2:
                v = [lat, lon]
            elif values == 6:
                v = [lat, lon - 1.0, lat, lon, lat, lon + 1.0]
            else:
                # four satellites in a row, 10 minutes apart: Vesk, Fenwa, Mirrel, Lumo
                v = []
                for k in range(4):
                    v += list(track(t - 600 * k))
            f.write(stamp(date, t) + " " + " ".join("%.4f" % x for x in v) + "\n")
        if extra:
            f.write(extra)


# A day's worth at one-minute steps for the track-only and the swath layouts.
write("Vesk_subsat_prediction_20120815T000000.txt", 2, 60, 1440)
write("Lumo_UBE_FOV_prediction_20120815T000000.txt", 6, 60, 1440)
write("vesk_vorna_fov_prediction_20120815T000000.txt", 6, 60, 200)
write("Zo-Lint_subsatellite_prediction_20120815T000000.txt", 8, 60, 300)
write("Dorn_prediction_20120815T000000.txt", 2, 60, 300)
# Broken record lines among good ones, and a last record without a line break.
write("Keldri_subsat_prediction_20120815T000000.txt", 2, 60, 10,
      extra="20120815T001000.000Z 1.0\n"            # too few values
            "20120815T001100.000Z 1.0 2.0 3.0\n"    # too many
            "20120815T001200.000Z north 2.0\n"      # not a number
            "2012081T001300.000Z 1.0 2.0\n"         # date part of 7 characters
            "20120815T0014.000Z 1.0 2.0\n"          # time part of 4 characters
            "20120815-001500.000Z 1.0 2.0\n"        # no T
            "\n"                                    # a blank line: not a record, not an error
            "20120815T002000.000Z 5.0 6.0")         # no line break at the end

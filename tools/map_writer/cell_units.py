"""Geographic positions to the integer units of a map's cells.

Cell units are a Mercator plane on the WGS 84 ellipsoid with its own origin,
standard latitude, scale denominator and resolution: x grows east, y grows
south, and (0, 0) is the origin. Written from the projection's definition with
the exact (series-free) isometric latitude, in double precision.
"""
import math

A = 6378137.0
E2 = 0.00669437999014  # WGS 84 first eccentricity squared
E = math.sqrt(E2)
GEO_UNITS_PER_DEGREE = 11930464.711111112  # 2^32 / 360


def geo_units(degrees):
    """Degrees to 32-bit geo units, truncated toward zero."""
    return int(degrees * GEO_UNITS_PER_DEGREE)


def psi(lat_rad):
    """Isometric latitude on the ellipsoid."""
    s = math.sin(lat_rad)
    return 0.5 * (math.log((1 + s) / (1 - s)) - E * math.log((1 + E * s) / (1 - E * s)))


class CellProjection:
    def __init__(self, origin_lon, origin_lat, std_lat, scale, units_per_metre):
        self.origin_lon = origin_lon
        self.origin_lat = origin_lat
        self.std_lat = std_lat
        self.scale = scale
        self.upm = units_per_metre
        phi0 = math.radians(std_lat)
        w0 = 1.0 / math.sqrt(1 - E2 * math.sin(phi0) ** 2)
        metres_per_radian = math.cos(phi0) * w0 * A / scale
        self.k = units_per_metre * metres_per_radian  # cell units per radian
        self.psi0 = psi(math.radians(origin_lat))

    def to_units(self, lon, lat):
        x = self.k * math.radians(lon - self.origin_lon)
        y = self.k * (self.psi0 - psi(math.radians(lat)))
        return int(x), int(y)

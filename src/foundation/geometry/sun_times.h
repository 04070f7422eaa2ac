// Sunrise and sunset from a small ephemeris of the Sun (Julian date,
// sidereal time, obliquity, ecliptic longitude and distance series) and the
// day/night test that picks the map palette. Foundation layer.
#pragma once

#include <ctime>

#include "foundation/time/local_clock.h"

// Days since J2000.0 (Julian date - 2451545.0) of a broken-down UT time.
double getJG(const tm* t);
// Greenwich mean sidereal time in hours, 0..24.
double star_time(double d);
// Mean obliquity of the ecliptic in degrees.
double getE(double d);
// Mean elements in degrees, 0..360: the Sun's mean longitude, the lunar
// arguments l, l', F, D, and Venus's mean longitude and perihelion.
double retl_Sl(double d);
double retlJ(double d);
double retl1J(double d);
double retFJ(double d);
double retDJ(double d);
double retl_Wn(double d);
double retp_Wn(double d);
// The Sun's ecliptic longitude in degrees (0..360) and distance in AU.
double get_lon(double d);
double get_ri(double d);
// Ecliptic (a = latitude, b = longitude) to equatorial in place:
// a = right ascension, b = declination, both in degrees 0..360.
void get_LaLo(double& a, double& b, double obliquity);

// Rise and set on the local date of *date, as local clock hours 0..24, for a
// zone given in hours east of UTC. The record's time of day is set to 0h.
// 0 on success, -1 when the Sun does not rise that day, -2 when it does not
// set.
int sun_rise_set(tm* date, double zone, double latitude, double longitude, double* rise,
                 double* set);

// True when the Sun is up at the given local time (zone in whole hours).
bool IsDay(const SYSTEMTIME& local, int zone, double latitude, double longitude);
// The same for the current local time.
bool IsDay(int zone, double latitude, double longitude);

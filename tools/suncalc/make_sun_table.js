// Prints the sunrise/sunset reference table used by the sun-time tests.
// Times are local clock hours since the local midnight of the given date.
// Run: npm install && npm run table
'use strict';
const SunCalc = require('suncalc');

// name, latitude, longitude, offset from UTC in minutes (east positive)
const places = [
  ['equator', 0.0, 0.0, 0],
  ['moscow', 55.75, 37.6, 240],
  ['helsinki', 60.0, 25.0, 120],
  ['canberra', -35.0, 149.1, 600],
  ['mumbai', 19.07, 72.88, 330],
  ['adelaide', -34.93, 138.6, 570],
  ['st_johns', 47.56, -52.71, -210],
];

const hourMs = 3600 * 1000;
console.log('place,lat,lon,zone_min,year,month,day,rise,set');
for (const [name, lat, lon, zone] of places) {
  for (let k = 0; k < 27; ++k) {
    const day = new Date(Date.UTC(2013, 0, 7 + 14 * k));
    const y = day.getUTCFullYear(), m = day.getUTCMonth() + 1, d = day.getUTCDate();
    const localMidnight = Date.UTC(y, m - 1, d) - zone * 60000;
    // suncalc returns the events around the solar transit nearest the moment given.
    const t = SunCalc.getTimes(new Date(localMidnight + 12 * hourMs), lat, lon);
    if (isNaN(t.sunrise.getTime()) || isNaN(t.sunset.getTime())) continue;
    const rise = (t.sunrise.getTime() - localMidnight) / hourMs;
    const set = (t.sunset.getTime() - localMidnight) / hourMs;
    console.log([name, lat, lon, zone, y, m, d, rise.toFixed(5), set.toFixed(5)].join(','));
  }
}

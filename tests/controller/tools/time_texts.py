"""Local date and time texts of seconds since 1970 in a zone, as the
controller writes them: "Y.MM.DD,HH:MM:SS".

    time_texts.py ZONE SECONDS...

One line per SECONDS: seconds, the six fields and the text, from Python's
datetime and zoneinfo (the system's time-zone data).
"""
import datetime
import sys
from zoneinfo import ZoneInfo


def main():
    zone = ZoneInfo(sys.argv[1])
    for arg in sys.argv[2:]:
        t = datetime.datetime.fromtimestamp(int(arg), datetime.timezone.utc).astimezone(zone)
        text = "%d.%02d.%02d,%02d:%02d:%02d" % (t.year, t.month, t.day, t.hour, t.minute, t.second)
        print(arg, t.year, t.month, t.day, t.hour, t.minute, t.second, text)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# (Debian's own Python by its path: a version manager's shim found first on PATH costs more
# than the script itself, and the tests start it for every login)
"""A stand-in for the system browser in the end-to-end tests: opens the address it is given
and follows the redirects (the loopback social peer's dialog redirects at once to the game's
login listener). Named by the setting QZ_BROWSER."""
import sys
import urllib.request

try:
    urllib.request.urlopen(sys.argv[1], timeout=10).read()
except Exception as error:  # the game notices a login that never comes back
    print("scripted browser: %s" % error, file=sys.stderr)

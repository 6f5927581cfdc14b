"""Helpers of the end-to-end scenarios, for the Linux clock's (tests/linux) and
for the Windows program's under Wine (tests/win32), which both run on an X
display:

  checks     Checks (ok, fail, expect, expect_eq: every check reported, the
             failures counted) and wait_until, which calls a function until
             it gives a true value
  commands   the programs a scenario runs, their error output kept in its
             folder, and ended with it
  artifacts  screenshots, and the sanitizer reports found in every log under
             a scenario's folder
  pictures   24-bit BMP and RGBA PNG files written byte by byte
  settings   config.txt's text: CP932, CRLF, [SkinN] and [Display] sections,
             keys read back
  x11        an Xvfb of the scenario's own (with openbox, picom), xdotool,
             xwininfo, xprop and x11-probe
"""

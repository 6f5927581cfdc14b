#!/usr/bin/env bash
# Copies a settings file from stdin to stdout with every default skin's
# pictures with alpha (back.png, number.png, gauge.png, no mask), as the
# shipped config.txt names them, replaced by their mask versions beside them
# (back.jpg, number.bmp, region.bmp, gauge.bmp): the settings of a player of
# the earlier default skins. Every other byte is kept (Shift-JIS, CRLF); the
# names are ASCII, and the mask comes right after the digits, as it used to.
#
# Usage: tools/mask-skin-settings.sh <resources/config.txt >config.txt
set -euo pipefail
LC_ALL=C exec sed -E \
  -e 's/^(BackGroundImage=.*\\)back\.png\r$/\1back.jpg\r/' \
  -e 's/^(NumberImage=(.*\\))number\.png\r$/\1number.bmp\r\nRegionImage=\2region.bmp\r/' \
  -e '/^RegionImage=\r$/d' \
  -e 's/^(GaugeImage=.*\\)gauge\.png\r$/\1gauge.bmp\r/'

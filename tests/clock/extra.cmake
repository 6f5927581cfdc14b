# The clock tests again under other time zones: the world time must not depend
# on the process's zone, and the system clock must agree with localtime_r there.
foreach(zone UTC Asia/Tokyo America/New_York Europe/London Australia/Lord_Howe)
  string(REPLACE "/" "_" zone_name ${zone})
  add_test(NAME test_clock_TZ_${zone_name} COMMAND test_clock)
  set_tests_properties(test_clock_TZ_${zone_name} PROPERTIES ENVIRONMENT TZ=${zone} LABELS unit)
endforeach()

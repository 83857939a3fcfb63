# SPDX-License-Identifier: MIT
# Marks `target` as a program that opens real sockets: it gets the private-network check
# (testing/private_network.h), and the test e2e.on_a_lan runs it on a namespace with a LAN,
# where it must refuse (tests/e2e/on_a_lan).
function(veltrane_real_socket_program target)
  target_link_libraries(${target} PRIVATE veltrane::private_network)
  set_property(TARGET veltrane_private_network APPEND PROPERTY VELTRANE_REAL_SOCKET_PROGRAMS
               "$<TARGET_FILE:${target}>")
endfunction()

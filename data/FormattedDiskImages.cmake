# The preformatted, empty FAT images that Format Disk writes onto a board,
# made by dosfstools at build time into <program folder>/FormattedDiskImages.
# --invariant fixes the volume id and times, so every build makes the same bytes.
find_program(RAZO_MKFS_FAT NAMES mkfs.fat mkfs.vfat mkdosfs PATHS /usr/sbin /sbin REQUIRED)
set(razo_image_dir ${RAZOZIRAZ_BIN_DIR}/FormattedDiskImages)
set(razo_images)
foreach(image 64K:64 128K:128 256K:256 512K:512 1M:1024 2M:2048 4M:4096 8M:8192 16M:16384 32M:32768)
  string(REPLACE ":" ";" parts ${image})
  list(GET parts 0 name)
  list(GET parts 1 kilobytes)
  set(out ${razo_image_dir}/disk_${name}.bin)
  # mkfs.fat -C refuses to overwrite, so an old image goes first.
  add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${razo_image_dir}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${out}
      COMMAND ${RAZO_MKFS_FAT} --invariant -C ${out} ${kilobytes}
      DEPENDS ${CMAKE_CURRENT_LIST_FILE}
      COMMENT "Making the preformatted image disk_${name}.bin"
      VERBATIM)
  list(APPEND razo_images ${out})
endforeach()
add_custom_target(razo_formatted_images ALL DEPENDS ${razo_images})

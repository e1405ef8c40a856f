# What `cmake --install` puts where, and the Debian package made from it (`cpack -G DEB`).

set(MARROWICK_APP_ID io.github.marrowick.Marrowick)
set(MARROWICK_ICON_SIZES 16 22 24 32 48 64 128 256)

# Debian puts every program of a games package in /usr/games, in the PATH of every login.
install(TARGETS marrowick-sim marrowick-tune RUNTIME DESTINATION games)
# The menu entry starts the game by its full path: a desktop session's PATH may lack
# /usr/games (root's does, and so do some session managers').
set(MARROWICK_GAME_PROGRAM ${CMAKE_INSTALL_PREFIX}/games/marrowick)
set(MARROWICK_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/${MARROWICK_APP_ID}.desktop)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${MARROWICK_APP_ID}.desktop.in
               ${MARROWICK_DESKTOP_ENTRY} @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/assets/image/me.gif ${PROJECT_SOURCE_DIR}/assets/image/enemy.gif
        DESTINATION ${CMAKE_INSTALL_DATADIR}/marrowick/image)
install(FILES ${PROJECT_SOURCE_DIR}/assets/sounds/sample.mid
        DESTINATION ${CMAKE_INSTALL_DATADIR}/marrowick/sounds)

# The Slurm job template: marrowick-sim's own --emit-slurm for an example sweep, naming the
# installed program by its full path (a batch job's PATH may lack /usr/games).
set(MARROWICK_SLURM_JOB ${PROJECT_BINARY_DIR}/sweep.sbatch)
add_custom_command(
    OUTPUT ${MARROWICK_SLURM_JOB}
    COMMAND $<TARGET_FILE:marrowick-sim> sweep --emit-slurm --enemy-power 1..30
            --exp-rate 1..301:10 --runs 64 --steps 100000 > ${MARROWICK_SLURM_JOB}.new
    COMMAND sed -i "s|'$<TARGET_FILE:marrowick-sim>'|'${CMAKE_INSTALL_PREFIX}/games/marrowick-sim'|g"
            ${MARROWICK_SLURM_JOB}.new
    COMMAND ${CMAKE_COMMAND} -E rename ${MARROWICK_SLURM_JOB}.new ${MARROWICK_SLURM_JOB}
    DEPENDS marrowick-sim
    VERBATIM)
add_custom_target(slurm_job ALL DEPENDS ${MARROWICK_SLURM_JOB})

# The game's own rules, every constant with its meaning and range: what --rules reads, and a
# designer copies to change.
set(MARROWICK_DEFAULT_RULES ${PROJECT_BINARY_DIR}/default.toml)
add_custom_command(
    OUTPUT ${MARROWICK_DEFAULT_RULES}
    COMMAND $<TARGET_FILE:marrowick-sim> rules --default > ${MARROWICK_DEFAULT_RULES}.new
    COMMAND ${CMAKE_COMMAND} -E rename ${MARROWICK_DEFAULT_RULES}.new ${MARROWICK_DEFAULT_RULES}
    DEPENDS marrowick-sim
    VERBATIM)
add_custom_target(default_rules ALL DEPENDS ${MARROWICK_DEFAULT_RULES})
install(FILES ${MARROWICK_DEFAULT_RULES} DESTINATION ${CMAKE_INSTALL_DATADIR}/marrowick/rules)
install(FILES ${MARROWICK_SLURM_JOB} DESTINATION ${CMAKE_INSTALL_DATADIR}/marrowick/slurm
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                    WORLD_EXECUTE)

# Manual pages, made at build time from the programs' own --help.
find_program(HELP2MAN help2man)
set(MARROWICK_MAN_PAGES)
if(HELP2MAN)
    set(programs marrowick-sim marrowick-tune)
    if(MARROWICK_GUI)
        list(APPEND programs marrowick)
    endif()
    foreach(program ${programs})
        if(program STREQUAL "marrowick")
            set(what "a small role-playing battle game")
        elseif(program STREQUAL "marrowick-tune")
            set(what "the Marrowick tuner: the settings that meet a designer's goals")
        else()
            set(what "the Marrowick balance simulator, headless")
        endif()
        set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
        add_custom_command(
            OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                    ${HELP2MAN} --no-info --name=${what}
                    --include=${PROJECT_SOURCE_DIR}/packaging/${program}.h2m
                    --output=${page} $<TARGET_FILE:${program}>
            COMMAND gzip -9nf ${page}
            DEPENDS ${program} ${PROJECT_SOURCE_DIR}/packaging/${program}.h2m
            COMMENT "Manual page of ${program}"
            VERBATIM)
        list(APPEND MARROWICK_MAN_PAGES ${page}.gz)
    endforeach()
    add_custom_target(man_pages ALL DEPENDS ${MARROWICK_MAN_PAGES})
    install(FILES ${MARROWICK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(MARROWICK_GUI)
    install(TARGETS marrowick RUNTIME DESTINATION games)
    install(FILES ${MARROWICK_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${MARROWICK_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/image/icon.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${MARROWICK_APP_ID}.svg)

    set(icons ${CMAKE_CURRENT_BINARY_DIR}/icons)
    set(pngs)
    foreach(size ${MARROWICK_ICON_SIZES})
        list(APPEND pngs ${icons}/${size}x${size}.png)
        install(FILES ${icons}/${size}x${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${MARROWICK_APP_ID}.png)
    endforeach()
    add_custom_command(OUTPUT ${pngs}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}
                       COMMAND iconpng ${PROJECT_SOURCE_DIR}/assets/image/icon.gif ${icons}
                               ${MARROWICK_ICON_SIZES}
                       DEPENDS iconpng ${PROJECT_SOURCE_DIR}/assets/image/icon.gif
                       COMMENT "Icons of ${MARROWICK_ICON_SIZES} pixels")
    add_custom_target(icons ALL DEPENDS ${pngs})
endif()

# The licence and the history of the package, where Debian's policy puts them.
set(MARROWICK_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MARROWICK_CHANGELOG}
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${MARROWICK_CHANGELOG}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
                   COMMENT "The package's changelog")
add_custom_target(changelog ALL DEPENDS ${MARROWICK_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${MARROWICK_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME marrowick)
set(CPACK_PACKAGE_VENDOR "Marrowick developers")
set(CPACK_PACKAGE_CONTACT "Marrowick developers <developers@marrowick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small role-playing battle game with a balance simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Marrowick is a small single-player role-playing battle game with Japanese\n captions: the hero fights generated enemies one at a time. It comes with a\n balance simulator window, marrowick-sim, the same simulation headless, and\n a balance lab that draws sweeps of the settings as charts.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package installs where the programs look for their data: under CMAKE_INSTALL_PREFIX.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the shared libraries: FluidSynth (opened at run time, so not seen among them), the
# Qt platform plugins, the soundfont and the Japanese face. Qt's translations, so that its own
# texts follow the desktop's language.
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
       "${MARROWICK_FLUIDSYNTH_PACKAGE}, qt6-qpa-plugins, qt6-translations-l10n, "
       "timgm6mb-soundfont | fluid-soundfont-gm, fonts-ipafont-gothic")
# FluidSynth reaches ALSA by itself: a sound server is welcome, not needed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pulseaudio | pipewire-pulse")
set(CPACK_STRIP_FILES ON)
include(CPack)

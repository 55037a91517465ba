# SPDX-License-Identifier: GPL-3.0-or-later
options(digits=17)
# Run in this folder: Rscript make_reference.R (R 4.2.2). It rewrites every reference file here.
out <- "."
f <- function(v) formatC(v, digits=17, format="g")
writeValues <- function(path, header, x) {
  con <- file(path, "w"); writeLines(header, con); writeLines(formatC(x, digits=17, format="g"), con); close(con)
}
refs <- character(0)
add <- function(key, value, call) refs <<- c(refs, sprintf("%-28s %s    # %s", key, f(value), call))

set.seed(20240501)
x <- round(rnorm(30, 51, 6) * 2) / 2
writeValues(file.path(out, "sample30.txt"), c(
 "# 30 plot yields in multiples of 0.5, in record order.",
 "# R 4.2.2: set.seed(20240501); x <- round(rnorm(30, 51, 6) * 2) / 2"), x)
n <- length(x); m <- mean(x); d <- x - m
m2 <- mean(d^2); m3 <- mean(d^3); m4 <- mean(d^4)
add("n", n, "length(x)")
add("mean", m, "mean(x)")
add("harmonic", 1/mean(1/x), "1/mean(1/x)")
add("geometric", exp(mean(log(x))), "exp(mean(log(x)))")
add("variance", var(x), "var(x)")
add("sd", sd(x), "sd(x)")
add("unbiased_sd", sd(x)*sqrt((n-1)/2)*exp(lgamma((n-1)/2)-lgamma(n/2)), "sd(x)*sqrt((n-1)/2)*exp(lgamma((n-1)/2)-lgamma(n/2))")
add("cv", sd(x)/m*100, "sd(x)/mean(x)*100")
add("se", sd(x)/sqrt(n), "sd(x)/sqrt(n)")
add("sum", sum(x), "sum(x)")
add("sum_squares", sum(x^2), "sum(x^2)")
add("corrected_ss", sum(d^2), "sum((x-mean(x))^2)")
add("studentized_range", diff(range(x))/sd(x), "diff(range(x))/sd(x)")
add("sqrt_b1", m3/m2^1.5, "mean(d^3)/mean(d^2)^1.5, d = x - mean(x)")
add("b2", m4/m2^2, "mean(d^4)/mean(d^2)^2")
add("g1", sqrt(n*(n-1))/(n-2)*m3/m2^1.5, "sqrt(n*(n-1))/(n-2)*sqrt_b1")
add("g2", ((n+1)*m4/m2^2 - 3*(n-1))*(n-1)/((n-2)*(n-3)), "((n+1)*b2 - 3*(n-1))*(n-1)/((n-2)*(n-3))")
add("m3", sum(d^3)/(n-1), "sum(d^3)/(n-1)")
add("m4", sum(d^4)/(n-1), "sum(d^4)/(n-1)")
ks <- suppressWarnings(ks.test(x, "pnorm", mean(x), sd(x)))
add("ks_d", ks$statistic, "ks.test(x, 'pnorm', mean(x), sd(x))$statistic")
lam <- (sqrt(n) + 0.12 + 0.11/sqrt(n)) * ks$statistic
j <- 1:100
# The series summed term by term until a term is at most 1e-4 of the previous one or 1e-8 of the sum.
probks <- function(lam) { s <- 0; prev <- 0; fac <- 2
  for (j in 1:1000) { term <- fac * exp(-2 * j^2 * lam^2); s <- s + term
    if (abs(term) <= 1e-4 * prev || abs(term) <= 1e-8 * abs(s)) return(s); fac <- -fac; prev <- abs(term) }
  1 }
add("ks_q", probks(lam), "probks((sqrt(n)+0.12+0.11/sqrt(n))*D), the series with its stopping rule (make_reference.R)")
sw <- shapiro.test(x)
add("sw_w", sw$statistic, "shapiro.test(x)$statistic")
add("sw_p", sw$p.value, "shapiro.test(x)$p.value")
m0 <- 50; alpha <- 0.05
alts <- c(two="two.sided", greater="greater", less="less")
for (a in names(alts)) {
  tt <- t.test(x, mu=m0, alternative=alts[[a]])
  add(paste0("t_", a), tt$statistic, sprintf("t.test(x, mu=50, alternative='%s')$statistic", alts[[a]]))
  add(paste0("t_p_", a), tt$p.value, sprintf("t.test(x, mu=50, alternative='%s')$p.value", alts[[a]]))
}
add("t_q_half", qt(1-alpha/2, n-1), "qt(0.975, 29)")
add("t_q", qt(1-alpha, n-1), "qt(0.95, 29)")
ne <- sum(x != m0); npos <- sum(x > m0)
add("sign_ne", ne, "sum(x != 50)")
add("sign_npos", npos, "sum(x > 50)")
for (a in names(alts))
  add(paste0("sign_p_", a), binom.test(npos, ne, 0.5, alternative=alts[[a]])$p.value,
      sprintf("binom.test(sum(x > 50), sum(x != 50), 0.5, alternative='%s')$p.value", alts[[a]]))
dd <- (x - m0)[x != m0]
r <- rank(abs(dd)); tp <- sum(r[dd > 0]); nt <- table(abs(dd))
add("w_tplus", tp, "wilcox.test(x, mu=50, exact=FALSE)$statistic")
add("w_ties", sum(nt^3 - nt), "sum(t^3 - t), t = table(abs(x[x != 50] - 50))")
for (a in names(alts)) {
  wc <- wilcox.test(x, mu=m0, exact=FALSE, correct=TRUE, alternative=alts[[a]])
  wu <- wilcox.test(x, mu=m0, exact=FALSE, correct=FALSE, alternative=alts[[a]])
  add(paste0("w_pz_corrected_", a), wc$p.value, sprintf("wilcox.test(x, mu=50, exact=FALSE, correct=TRUE, alternative='%s')$p.value", alts[[a]]))
  add(paste0("w_pz_", a), wu$p.value, sprintf("wilcox.test(x, mu=50, exact=FALSE, correct=FALSE, alternative='%s')$p.value", alts[[a]]))
}
# Iman's t approximation, evaluated from its formula with R's pt.
V <- ne*(ne+1)*(2*ne+1)/24 - sum(nt^3-nt)/48; D <- tp - ne*(ne+1)/4
tcc <- (abs(D)-0.5)/sqrt((ne*V-(abs(D)-0.5)^2)/(ne-1)); tcu <- abs(D)/sqrt((ne*V-D^2)/(ne-1))
add("w_t_corrected_two", tcc, "(|D|-0.5)/sqrt((ne*V-(|D|-0.5)^2)/(ne-1)), V = ne(ne+1)(2ne+1)/24 - sum(t^3-t)/48")
add("w_pt_corrected_two", 2*pt(abs(tcc), ne-1, lower.tail=FALSE), "2*pt(abs(tc), ne-1, lower.tail=FALSE)")
add("w_t_two", tcu, "abs(D)/sqrt((ne*V-D^2)/(ne-1))")
add("w_pt_two", 2*pt(abs(tcu), ne-1, lower.tail=FALSE), "2*pt(abs(tc), ne-1, lower.tail=FALSE)")
tl <- (D+0.5)/sqrt((ne*V-D^2)/(ne-1))
add("w_t_corrected_less", tl, "(D+0.5)/sqrt((ne*V-D^2)/(ne-1))")
add("w_pt_corrected_less", pt(tl, ne-1), "pt(tc, ne-1)")
tg <- (D-0.5)/sqrt((ne*V-(D-0.5)^2)/(ne-1))
add("w_t_corrected_greater", tg, "(D-0.5)/sqrt((ne*V-(D-0.5)^2)/(ne-1))")
add("w_pt_corrected_greater", pt(tg, ne-1, lower.tail=FALSE), "pt(tc, ne-1, lower.tail=FALSE)")
con <- file(file.path(out, "sample30_reference.txt"), "w")
writeLines(c("# Reference values for sample30.txt, R 4.2.2 (x = the sample, n = 30, m0 = 50, alpha = 0.05).",
             "# key value # R expression", refs), con); close(con)

# Percentiles of a sample of 13: n * i / m is never a whole number below the
# last grid point, so the R definitions and the extended-precision grid agree.
set.seed(7)
y <- round(rexp(13, 0.2), 2)
writeValues(file.path(out, "sample13.txt"), c("# 13 values, R 4.2.2: set.seed(7); round(rexp(13, 0.2), 2)"), y)
con <- file(file.path(out, "sample13_percentiles.txt"), "w")
writeLines(c("# Percentiles of sample13.txt, R 4.2.2: quantile(y, p, type = t) with p = i/m (the last point",
             "# 0.9999999), for methods 1..5 = types 4, 3, 1, 6, 2.",
             "# points method p estimate"), con)
types <- c(4, 3, 1, 6, 2)
for (m in c(20, 40, 100)) for (meth in 1:5) {
  p <- (1:m)/m; p[m] <- 0.9999999
  q <- quantile(y, p, type=types[meth], names=FALSE)
  writeLines(sprintf("%d %d %s %s", m, meth, f(p), f(q)), con)
}
close(con)

# Shapiro-Wilk samples.
set.seed(11)
con <- file(file.path(out, "shapiro_wilk_reference.txt"), "w")
writeLines(c("# W and Pr<W, R 4.2.2: shapiro.test(x) on swilk_n<n>.txt",
             "# samples: set.seed(11); for n in 4, 11, 12, 50, 1000, 5000 in turn:",
             "#   n <= 12: round(rnorm(n, 10, 2), 2); otherwise round(rgamma(n, shape=60, rate=6), 3)",
             "# n W p"), con)
for (n in c(4, 11, 12, 50, 1000, 5000)) {
  z <- if (n <= 12) round(rnorm(n, 10, 2), 2) else round(rgamma(n, shape=60, rate=6), 3)
  writeValues(file.path(out, sprintf("swilk_n%d.txt", n)), sprintf("# %d values, see shapiro_wilk_reference.txt", n), z)
  s <- shapiro.test(z)
  writeLines(sprintf("%d %s %s", n, f(s$statistic), f(s$p.value)), con)
}
close(con)

# Coefficients a(i) of AS R94, evaluated from Royston's (1995) formulas in R.
swcoef <- function(n) {
  n2 <- n %/% 2
  if (n == 3) return(sqrt(0.5))
  m <- qnorm(((1:n2) - 0.375) / (n + 0.25)); summ2 <- 2 * sum(m^2); ssumm2 <- sqrt(summ2); rsn <- 1 / sqrt(n)
  c1 <- c(0, 0.221157, -0.147981, -2.071190, 4.434685, -2.706056)
  c2 <- c(0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633)
  poly <- function(cc, x) sum(cc * x^(0:(length(cc) - 1)))
  a1 <- poly(c1, rsn) - m[1] / ssumm2
  if (n > 5) {
    a2 <- -m[2] / ssumm2 + poly(c2, rsn)
    fac <- sqrt((summ2 - 2 * m[1]^2 - 2 * m[2]^2) / (1 - 2 * a1^2 - 2 * a2^2))
    a <- -m / fac; a[1] <- a1; a[2] <- a2
  } else {
    fac <- sqrt((summ2 - 2 * m[1]^2) / (1 - 2 * a1^2))
    a <- -m / fac; a[1] <- a1
  }
  a
}
# Check: W from these coefficients equals shapiro.test's W (same published algorithm).
wfrom <- function(x, a) { x <- sort(x); n <- length(x); full <- numeric(n); n2 <- n %/% 2
  full[1:n2] <- -a; full[n:(n - n2 + 1)] <- a; cor(full, x)^2 }
z <- scan(file.path(out, "swilk_n50.txt"), comment.char="#", quiet=TRUE)
stopifnot(abs(wfrom(z, -swcoef(50)) - shapiro.test(z)$statistic) < 1e-12)
con <- file(file.path(out, "shapiro_wilk_coefficients.txt"), "w")
writeLines(c("# Coefficients a(i), i = 1 .. n div 2, of AS R94 (Royston 1995), R 4.2.2: Royston's formulas",
             "# with qnorm (make_reference.R); W from them agrees with shapiro.test to 1e-12.",
             "# n i a(i)"), con)
for (n in c(3, 4, 5, 6, 7, 11, 12, 20, 50, 1000)) {
  a <- swcoef(n)
  writeLines(sprintf("%d %d %s", n, seq_along(a), f(a)), con)
}
close(con)
